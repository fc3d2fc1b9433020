#include "RecordCodes.h"

#include "LineShape.h"
#include "FileAccess.h"
#include "Text.h"

#include <cstring>
#include <filesystem>

namespace mv72::host {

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
        const auto* feed = static_cast<const char*>(std::memchr(begin, '\n', left));
        const auto* stop = static_cast<const char*>(
            std::memchr(begin, 0x1A, feed ? std::size_t(feed - begin) : left));
        const char* const end = stop ? stop : feed ? feed : begin + left;
        if (m_next == line) // the lines before are skipped without a look at their bytes
            for (const char* c = begin; c != end && !nul; ++c)
                nul = *c == '\0' || (shape.Add(*c), false);
        m_at += std::size_t(end - begin) + (end == feed ? 1 : 0);
        if (stop) {
            m_ended = true;
            return m_next++ == line ? shape.Code().Text() : std::optional<std::string>();
        }
        if (end == feed && m_next++ == line)
            return shape.Code().Text();
    }
    return std::nullopt;
}

} // namespace mv72::host
