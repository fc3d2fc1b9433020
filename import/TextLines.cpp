#include "TextLines.h"

#include "platform/Platform.h"

#include <cstring>

namespace mv72 {

void SplitDecodedLines(const std::string& text, std::vector<std::wstring>& lines) {
    const char* const end = text.data() + text.size();
    const char* begin = text.data();
    while (begin != end) {
        const auto* lf =
            static_cast<const char*>(std::memchr(begin, '\n', std::size_t(end - begin)));
        const char* lineEnd = lf ? lf : end;
        lines.push_back(platform::DecodeOemLine(begin, std::size_t(lineEnd - begin)));
        begin = lf ? lf + 1 : end;
    }
}

bool ReadDecodedLines(std::FILE* file, std::vector<std::wstring>& lines) {
    std::string text;
    if (!platform::ReadText(file, text))
        return false;
    SplitDecodedLines(text, lines);
    return true;
}

} // namespace mv72
