#include "system/WriteBehind.h"

#include "system/FileAccess.h"

namespace mv72::host::system {

WriteBehind::WriteBehind(std::FILE* file, Steps steps) : m_file(file), m_steps(steps) {
    if (const auto end = SteerableFileEnd(file)) {
        m_steerable = true;
        m_begin = m_started = m_dropped = *end;
    }
}

void WriteBehind::Flushed() {
    if (!m_steerable)
        return;
    const auto end = SteerableFileEnd(m_file);
    if (!end || *end < m_started) { // moved back: someone else steers this stream
        m_steerable = false;
        return;
    }
    if (*end - m_begin < m_steps.after || *end - m_started < m_steps.chunk)
        return;
    StartWritingOut(m_file, m_started, *end);
    m_started = *end;
    if (m_started - m_dropped >= m_steps.lag + m_steps.chunk) {
        DropWrittenOut(m_file, m_dropped, m_started - m_steps.lag);
        m_dropped = m_started - m_steps.lag;
    }
}

} // namespace mv72::host::system
