/*
 * Gathers text in an Output's buffer and writes it out through WriteText on Flush, also at
 * destruction.
 */
#include "Output.h"

#include "ConsoleStream.h"
#include "FileAccess.h"

namespace mv72::host {

Output::Output(std::FILE* file) : m_file(file), m_behind(file) {}

Output::~Output() {
    Flush();
}

Output& Output::operator<<(int value) {
    m_buffer += std::to_string(value);
    return *this;
}

bool Output::Flush() {
    // After any failure the buffer is dropped unwritten, and Flush keeps returning false.
    if (m_failed) {
        m_buffer.clear();
        return false;
    }
    if (!m_buffer.empty()) {
        if (beforeWrite)
            beforeWrite();
        m_failed = !WriteText(m_file, m_buffer) || m_failed;
        m_buffer.clear();
    }
    m_failed = m_failed || std::fflush(m_file) != 0;
    if (m_failed) {
        m_error = system::LastErrorText();
        return false;
    }
    m_behind.Flushed();
    return true;
}

} // namespace mv72::host
