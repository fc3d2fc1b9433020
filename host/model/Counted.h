// A count with its noun, as every line the host prints for people says it: "1 station",
// "3 stations". Header-only, so that the writers of documents share it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mv72::host {

// "1 value refused", "2 values refused": both forms given.
inline std::string Counted(std::uint64_t n, std::string_view one, std::string_view many) {
    std::string text = std::to_string(n);
    text += ' ';
    text += n == 1 ? one : many;
    return text;
}

// "1 station", "2 stations": the plural adds an s.
inline std::string Counted(std::uint64_t n, std::string_view noun) {
    std::string text = Counted(n, noun, noun);
    if (n != 1)
        text += 's';
    return text;
}

} // namespace mv72::host
