#include "receiver/RecordCodes.h"

#include "inspect/LineShape.h"
#include "system/FileAccess.h"
#include "kit/Text.h"

#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv72::host {

namespace {

// The first line feed or 0x1A in [data, data + size), or null. This runs over the whole field
// book: one pass, sixteen bytes at a time where SSE2 exists, rather than a memchr for each
// byte, which the Windows build's runtime does one byte at a time.
const char* FindLineEnd(const char* data, std::size_t size) {
    const char* at = data;
    const char* const end = data + size;
#if defined(__SSE2__)
    const __m128i feeds = _mm_set1_epi8('\n'), stops = _mm_set1_epi8(0x1A);
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, feeds), _mm_cmpeq_epi8(bytes, stops)));
        if (found != 0)
            return at + __builtin_ctz(unsigned(found));
    }
#endif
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
        std::string ignored;    // a file that cannot be read simply gives no codes
        std::uint64_t size = 0; // a line ends the reading; a file is read only when regular
        m_file = system::OpenRegularFile(std::filesystem::u8path(Utf8(m_path)), size, ignored);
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
