// A report's way out: text gathers in one large buffer and leaves in few, large writes. Each
// write to a stream costs a system call, and far more where the C runtime checks for a
// console on every one of them (the Windows runtime, most of all under wine). The large
// writes leave from a thread of their own, so that the thread that formats the report never
// waits for the system to take its text.
#pragma once

#include "system/FileAccess.h"
#include "system/WriteBehind.h"

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace mv72::host {

// Who keeps its stream open shows in how it is made: a stream lent to it, which outlives it, or
// a file it holds itself, which nobody can close while the Output still writes it.
class Output {
public:
    // Writes to a stream that stays open longer than the Output: standard output or error.
    explicit Output(std::FILE* lent);
    // Writes to `file`, which it closes when it goes unless Close has handed it back.
    explicit Output(system::FilePtr file);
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
    // Writes everything out as Flush does, stops the writer and hands back the file it holds
    // (null for a standard stream), to be finished by its owner; nothing is written after.
    system::FilePtr Close();
    // The stream written to; null after Close.
    std::FILE* Stream() const { return m_file; }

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
    void StopWriter();
    // Writes `text` and flushes the stream; the reason in `error` when that fails.
    bool WriteOut(const std::string& text, std::string& error);
    void Failed(std::string error);

    system::FilePtr m_owned;
    std::FILE* m_file;
    system::WriteBehind m_behind;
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
