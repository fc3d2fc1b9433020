#include "import/BookLines.h"

#include "platform/Platform.h"

#include <algorithm>

namespace mv72 {

namespace {

// A line of what is not a regular file is held whole; longer, it is taken for no field book (an
// endless device, such as one giving only zeros).
constexpr std::size_t kMaxHeldLine = 64 << 20;

} // namespace

bool BookLines::Load(std::FILE* file, std::size_t maxLines) noexcept {
    m_regular = platform::IsRegularFile(file);
    if (!m_reader.Reserve(m_regular ? 0 : SIZE_MAX))
        return false;
    platform::LineLimits limits;
    limits.keep = !m_regular;
    if (!m_regular)
        limits.maxText = limits.maxSize = kMaxHeldLine;
    for (platform::TextLine line;;) {
        // Only a line longer than the longest so far is looked into for a NUL.
        limits.unsearched = m_regular ? m_longest : 0;
        const auto read = m_reader.Next(line, limits);
        if (read == platform::TextReader::kEnd)
            break;
        if (read == platform::TextReader::kFailed || ++m_count > maxLines ||
            (!m_regular && !Hold(line.text)))
            return false;
        m_longest = std::max(m_longest, line.textSize);
        m_lastEnded = line.ended;
    }
    m_rest = m_held.View();
    return !m_regular || (m_reader.Rewind() && m_reader.Reserve(m_longest));
}

bool BookLines::Next(std::string_view& text, bool last) noexcept {
    if (!m_regular) {
        const char* nul = platform::FindByte(m_rest.data(), m_rest.size(), '\0');
        text = m_rest.substr(0, std::size_t(nul - m_rest.data()));
        m_rest.remove_prefix(text.size() + 1);
        return true;
    }
    platform::LineLimits limits;
    limits.keep = true;
    limits.maxText = limits.unsearched = m_longest;
    platform::TextLine line;
    if (m_reader.Next(line, limits) != platform::TextReader::kLine ||
        (!line.ended && (!last || m_lastEnded)))
        return false;
    text = line.text;
    return true;
}

bool BookLines::Hold(std::string_view text) noexcept {
    const std::size_t size = m_held.Size() + text.size() + 1;
    if (size > m_held.Capacity()) {
        const std::size_t grown = std::max(size, m_held.Capacity() * 2);
        if (!m_held.Reserve(grown))
            return false;
        platform::PrepareBlock(m_held.Data(), m_held.Capacity());
    }
    std::copy(text.begin(), text.end(), m_held.Data() + m_held.Size());
    m_held.Data()[size - 1] = '\0';
    m_held.Resize(size);
    return true;
}

} // namespace mv72
