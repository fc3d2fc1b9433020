#include "dxf/DxfText.h"

#include "kit/Text.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace mv72::host::dxf {
namespace {

// Bytes 0x80 to 0xFF of code page 1251 as Unicode (0 where the code page has no character).
// A table rather than the system's conversion, so that both platforms write the same bytes.
constexpr std::uint16_t kCp1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

// The text's characters as code points: a UTF-16 pair becomes one, a lone surrogate (a byte
// that was not UTF-8) U+FFFD.
std::vector<std::uint32_t> Characters(const std::string& utf8) {
    const std::wstring text = Wide(utf8);
    std::vector<std::uint32_t> characters;
    characters.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
            static_cast<std::uint32_t>(text[i + 1]) >= 0xDC00 &&
            static_cast<std::uint32_t>(text[i + 1]) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[++i]) - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        characters.push_back(c);
    }
    return characters;
}

// The code page's byte for a character, or 0.
unsigned char Cp1251Byte(std::uint32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F) // А to я, in order from 0xC0
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kCp1251[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

// Russian letters in Latin ones, upper case, from А (U+0410) to Я; Ё apart.
constexpr const char* kLatin[32] = {"A",  "B",  "V",  "G",    "D", "E", "ZH", "Z", "I",  "Y", "K",
                                    "L",  "M",  "N",  "O",    "P", "R", "S",  "T", "U",  "F", "KH",
                                    "TS", "CH", "SH", "SHCH", "",  "Y", "",   "E", "YU", "YA"};

} // namespace

std::string TextValue(const std::string& utf8) {
    const std::vector<std::uint32_t> text = Characters(utf8);
    const auto next = [&text](std::size_t i, std::size_t ahead) {
        return i + ahead < text.size() ? text[i + ahead] : 0;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < 250; ++i) {
        const std::uint32_t c = text[i];
        // Only "%%" starts a control code and only \U+ or \M+ an escape: such a start is
        // written as its own escape, anything else as it is.
        const bool controlCode = c == '%' && next(i, 1) == '%';
        const bool escape =
            c == '\\' && next(i, 2) == '+' &&
            (next(i, 1) == 'U' || next(i, 1) == 'u' || next(i, 1) == 'M' || next(i, 1) == 'm');
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            out += ' ';
        } else if (controlCode) {
            out += "%%%";
        } else if (c > 0xFFFF) {
            out += '?';
        } else if (const unsigned char byte = escape ? 0 : Cp1251Byte(c)) {
            out += static_cast<char>(byte);
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "\\U+%04X", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out;
}

std::string LayerName(const std::string& utf8) {
    std::string out;
    for (std::uint32_t c : Characters(utf8)) {
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c >= 0x0430 && c <= 0x044F) // а to я
            c -= 0x20;
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '_')
            out += static_cast<char>(c);
        else if (c >= 0x0410 && c <= 0x042F)
            out += kLatin[c - 0x0410];
        else if (c == 0x0401 || c == 0x0451) // Ё, ё
            out += 'E';
        else
            out += '_';
    }
    if (out.size() > 31)
        out.resize(31);
    return out;
}

} // namespace mv72::host::dxf
