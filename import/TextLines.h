// A file's bytes as lines, the way the C runtime's text mode reads them: split at LF, the LF
// dropped and a CR directly before it too (text mode reads CR LF as LF; any other CR stays);
// a last line without LF counts, and a final LF adds no empty line.
#pragma once

#include "platform/Platform.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace mv72 {

// Takes the first line off `text`.
inline std::string_view TakeLine(std::string_view& text) noexcept {
    const char* lf = platform::FindByte(text.data(), text.size(), '\n');
    const std::size_t length = lf ? std::size_t(lf - text.data()) : text.size();
    std::string_view line = text.substr(0, length);
    text.remove_prefix(lf ? length + 1 : length);
    if (lf && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

struct LineCount {
    std::size_t lines = 0;
    // The most characters a line decodes to: decoding stops at a line's first NUL, so a line
    // counts only its bytes before that.
    std::size_t longest = 0;
};

inline LineCount CountLines(std::string_view text) noexcept {
    LineCount count;
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        ++count.lines;
        // Only a line longer than the longest so far is looked into for a NUL, and only up to
        // it: a file without NUL bytes costs next to nothing more.
        if (line.size() > count.longest) {
            const char* nul = platform::FindByte(line.data(), line.size(), '\0');
            count.longest =
                nul ? std::max(count.longest, std::size_t(nul - line.data())) : line.size();
        }
    }
    return count;
}

} // namespace mv72
