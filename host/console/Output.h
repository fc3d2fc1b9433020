// A report's way out: text gathers in one large buffer and leaves in few, large writes. Each
// write to a stream costs a system call, and far more where the C runtime checks for a
// console on every one of them (the Windows runtime, most of all under wine). The large
// writes leave from a thread of their own, so that the thread that formats the report never
// waits for the system to take its text.
#pragma once

#include "system/WriteBehind.h"

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace mv72::host {

class Output {
public:
    explicit Output(std::FILE* file);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Where to append; call Spill after each piece.
    std::string& Buffer() { return m_buffer; }
    // Sends the buffer out once it is large.
    void Spill() {
        if (m_buffer.size() >= kThreshold)
            HandOff();
    }
    // Writes everything out, and waits until it is; false once any write has failed. After a
    // failure nothing more is written. Spill and Flush are called from one thread at a time.
    bool Flush();
    // Why the first failed write failed.
    const std::string& Error() const { return m_error; }

    Output& operator<<(std::string_view text) {
        m_buffer.append(text);
        return *this;
    }
    Output& operator<<(char c) {
        m_buffer += c;
        return *this;
    }
    Output& operator<<(int value);

    // Runs before each write (e.g. to take a progress bar off the terminal); an output with
    // one writes on the calling thread, in step with what that thread shows.
    std::function<void()> beforeWrite;

private:
    static constexpr std::size_t kThreshold = std::size_t(1) << 20;

    void HandOff();
    void RunWriter();
    // Writes `text` and flushes the stream; the reason in `error` when that fails.
    bool WriteOut(const std::string& text, std::string& error);
    void Failed(std::string error);

    std::FILE* m_file;
    WriteBehind m_behind;
    std::string m_buffer;

    // The writer thread, started by the first large piece. While `m_leaving` is busy the
    // stream is the writer's; otherwise it is the caller's.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_leaving;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_failed = false;
    std::string m_error;
    std::thread m_writer;
    bool m_writesHere = false; // no writer thread could be started
};

} // namespace mv72::host
