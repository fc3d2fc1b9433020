#include "Text.h"

#include <charconv>

namespace mv72::host {

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Wide(const std::string& utf8) {
    std::wstring out;
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size;) {
        const auto b = static_cast<unsigned char>(utf8[i++]);
        char32_t c;
        int extra;
        if (b < 0x80) {
            c = b, extra = 0;
        } else if (b >= 0xC2 && b < 0xE0) {
            c = b & 0x1F, extra = 1;
        } else if (b >= 0xE0 && b < 0xF0) {
            c = b & 0x0F, extra = 2;
        } else if (b >= 0xF0 && b < 0xF5) {
            c = b & 0x07, extra = 3;
        } else {
            out += wchar_t(0xFFFD);
            continue;
        }
        int k = 0;
        for (; k < extra && i < size && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
        const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
        if (k != extra || overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out += wchar_t(0xFFFD);
            continue;
        }
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            c -= 0x10000;
            out += wchar_t(0xD800 + (c >> 10));
            out += wchar_t(0xDC00 + (c & 0x3FF));
        } else {
            out += wchar_t(c);
        }
    }
    return out;
}

std::string Number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Number(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace mv72::host
