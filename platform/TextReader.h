// Reading a file's lines the way the C runtime's text mode does, through a window of fixed size:
// lines end at LF, which is dropped with a CR directly before it (any other CR stays); a last
// line without LF counts, and a final LF adds no empty line; a byte 0x1A ends the input. Of
// each line only its text is kept: its bytes up to the first NUL, where decoding stops.
#pragma once

#include "platform/ByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace mv72::platform {

struct TextLine {
    std::string_view text;    // the line's text, when kept; valid until the next line is read
    std::size_t textSize = 0; // its size, kept or not
    std::size_t size = 0;     // all the line's bytes but its LF
    bool ended = false;       // by an LF, not by the end of the input
};

// What a reading of lines keeps and allows.
struct LineLimits {
    bool keep = false;              // the text is wanted, not only its size
    std::size_t maxText = SIZE_MAX; // a longer text fails the reading (only when kept)
    std::size_t maxSize = SIZE_MAX; // a longer line fails the reading, as soon as it is seen
    // A line of at most this many bytes that the window holds whole is not searched for a NUL:
    // its text is all its bytes, which decode the same (decoding stops at the NUL), and its size
    // counts as its text's. Enough where only a longer text matters, and a search saved.
    std::size_t unsearched = 0;
};

class TextReader {
public:
    // Reads about this many bytes at a time: the memory reading takes beside a long line's text.
    static constexpr std::size_t kWindow = 1 << 20;

    enum Result { kLine, kEnd, kFailed };

    explicit TextReader(std::FILE* file, std::size_t window = kWindow) noexcept;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Takes the window's memory, and room for a kept text of `text` bytes read across the
    // window's edge; false when memory runs out.
    bool Reserve(std::size_t text) noexcept;
    // Reads the next line; kFailed on a read error, a line beyond `limits` or memory running
    // out (a long text is gathered in memory grown as needed, beyond what Reserve took).
    Result Next(TextLine& line, const LineLimits& limits) noexcept;
    // Goes back to the start of the file, to read it again; false when it cannot.
    bool Rewind() noexcept;

private:
    bool Fill() noexcept;
    bool Gather(const char* data, std::size_t size, const LineLimits& limits) noexcept;

    std::FILE* m_file;
    std::size_t m_windowSize;
    ByteBuffer m_window;
    std::size_t m_begin = 0, m_end = 0; // the bytes of the window not yet read
    bool m_eof = false, m_error = false;
    ByteBuffer m_long; // the text of a line read across the window's edge
};

} // namespace mv72::platform
