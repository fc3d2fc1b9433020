#include "RecordCodes.h"

#include "LineShape.h"
#include "FileAccess.h"
#include "Text.h"

#include <cstdint>
#include <cstring>
#include <filesystem>

namespace mv72::host {

namespace {

// The first line feed or 0x1A in [data, data + size), or null. One pass, eight bytes at a
// time: the Windows build's memchr looks at one byte at a time, and this runs over the whole
// field book.
const char* FindLineEnd(const char* data, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    // Nonzero exactly when some byte of the word is the pattern's byte.
    const auto holds = [](std::uint64_t word, std::uint64_t pattern) {
        const std::uint64_t x = word ^ pattern;
        return (x - kOnes) & ~x & kHighs;
    };
    const char* at = data;
    const char* const end = data + size;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if (holds(word, kOnes * '\n') | holds(word, kOnes * 0x1A))
            break;
    }
    for (; at != end; ++at)
        if (*at == '\n' || *at == 0x1A)
            return at;
    return nullptr;
}

} // namespace

std::optional<std::string> RecordCodes::CodeOf(int line) {
    if (line < 0)
        return std::nullopt;
    if (line != m_lastLine) {
        m_lastCode = Read(line);
        m_lastLine = line;
    }
    return m_lastCode;
}

std::optional<std::string> RecordCodes::Read(int line) {
    if (!m_file || line < m_next) {
        std::string ignored; // a file that cannot be read simply gives no codes
        m_file = system::OpenForReading(std::filesystem::u8path(Utf8(m_path)), ignored);
        m_chunk.resize(kChunk);
        m_at = m_size = 0;
        m_next = 0;
        m_ended = !m_file;
    }
    // Lines end at LF; a 0x1A byte ends the input; a NUL byte ends a line's content.
    LineShape shape;
    bool nul = false;
    while (!m_ended) {
        if (m_at == m_size) {
            m_size = std::fread(m_chunk.data(), 1, m_chunk.size(), m_file.get());
            m_at = 0;
            if (m_size == 0) {
                m_ended = true; // the last line needs no line feed
                return m_next++ == line ? shape.Code().Text() : std::optional<std::string>();
            }
        }
        const char* const begin = m_chunk.data() + m_at;
        const std::size_t left = m_size - m_at;
        const char* const found = FindLineEnd(begin, left);
        const bool feed = found && *found == '\n', stop = found && !feed;
        const char* const end = found ? found : begin + left;
        if (m_next == line) // the lines before are skipped without a look at their bytes
            for (const char* c = begin; c != end && !nul; ++c)
                nul = *c == '\0' || (shape.Add(*c), false);
        m_at += std::size_t(end - begin) + (feed ? 1 : 0);
        if (stop) {
            m_ended = true;
            return m_next++ == line ? shape.Code().Text() : std::optional<std::string>();
        }
        if (feed && m_next++ == line)
            return shape.Code().Text();
    }
    return std::nullopt;
}

} // namespace mv72::host
