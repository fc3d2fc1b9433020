// A field book's lines, read for the import without holding a regular file in memory.
#pragma once

#include "platform/ByteBuffer.h"
#include "platform/TextReader.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace mv72 {

// A book's lines for the record pass. A regular file is read twice through one window: first
// counting its lines and finding the longest, then for the records. What cannot be read twice
// (a pipe, a device) is read once and its lines' texts held, each ended by a NUL.
class BookLines {
public:
    explicit BookLines(std::FILE* file) noexcept : m_reader(file) {}

    // The first reading. False when the book cannot be read, has more than `maxLines` lines or
    // a line too long to hold, or memory runs out: no host code runs during it, so any failure
    // is the plug-in's own and is reported as an unreadable file.
    bool Load(std::FILE* file, std::size_t maxLines) noexcept;

    std::size_t Count() const noexcept { return m_count; }
    // The most characters a line decodes to.
    std::size_t Longest() const noexcept { return m_longest; }

    // The next line's text, valid until the next call; false when the file no longer reads as it
    // did (shorter, failing, a line longer than counted). A line cut short by the end of the file
    // shows that the file was shortened, unless it is the last and ended so when counted.
    bool Next(std::string_view& text, bool last) noexcept;

private:
    bool Hold(std::string_view text) noexcept;

    platform::TextReader m_reader;
    bool m_regular = false;
    bool m_lastEnded = false;
    std::size_t m_count = 0, m_longest = 0;
    platform::ByteBuffer m_held;
    std::string_view m_rest;
};

} // namespace mv72
