// A report's way out: text gathers in one large buffer and leaves in few, large writes. Each
// write to a stream costs a system call, and far more where the C runtime checks for a
// console on every one of them (the Windows runtime, most of all under wine).
#pragma once

#include "WriteBehind.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace mv72::host {

class Output {
public:
    explicit Output(std::FILE* file);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Where to append; call Spill after each piece.
    std::string& Buffer() { return m_buffer; }
    // Writes the buffer out once it is large.
    void Spill() {
        if (m_buffer.size() >= kThreshold)
            Flush();
    }
    // Writes everything out; false once any write has failed. After a failure nothing more
    // is written.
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

    // Runs before each write (e.g. to take a progress bar off the terminal).
    std::function<void()> beforeWrite;

private:
    static constexpr std::size_t kThreshold = std::size_t(1) << 20;

    std::FILE* m_file;
    WriteBehind m_behind;
    std::string m_buffer;
    bool m_failed = false;
    std::string m_error;
};

} // namespace mv72::host
