#include "kit/CodePages.h"

#include "kit/Text.h"

#include <algorithm>
#include <cstdio>

namespace mv72::host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80 to 0xFF of each code page, as the plug-in's Linux build and Windows decode them.
constexpr char16_t kCp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0, //
};
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

} // namespace

char32_t Cp866Char(unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(kCp866High[byte - 0x80]);
}

char32_t Cp1251Char(unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(kCp1251High[byte - 0x80]);
}

unsigned char Cp866Byte(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // The letters А to п and р to я, most of a book's Cyrillic, without a search.
    if (c >= 0x0410 && c <= 0x043F)
        return static_cast<unsigned char>(0x80 + (c - 0x0410));
    if (c >= 0x0440 && c <= 0x044F)
        return static_cast<unsigned char>(0xE0 + (c - 0x0440));
    const auto* const found = std::find(std::begin(kCp866High), std::end(kCp866High), c);
    return found == std::end(kCp866High) ? 0
                                         : static_cast<unsigned char>(0x80 + (found - kCp866High));
}

void Cp866Conversion::Put(char32_t c, std::string& out) {
    const bool atStart = m_atStart;
    m_atStart = false;
    if (atStart && c == 0xFEFF)
        return;
    if (const unsigned char byte = Cp866Byte(c); byte != 0 || c == 0) {
        out += char(byte);
        return;
    }
    out += '?';
    ++m_lostCount;
    if (std::find(m_lost.begin(), m_lost.end(), c) != m_lost.end())
        return;
    if (m_lost.size() < kNotedCharacters)
        m_lost.push_back(c);
    else
        m_moreLost = true;
}

// Well-formed sequences as the Unicode standard's table of them gives (its table 3-7); a broken
// one stands for U+FFFD, and the byte that broke it is read again.
void Cp866Conversion::Utf8Byte(unsigned char byte, std::string& out) {
    if (m_pending != 0) {
        if (byte >= m_low && byte <= m_high) {
            m_char = (m_char << 6) | (byte & 0x3Fu);
            m_low = 0x80;
            m_high = 0xBF;
            if (--m_pending == 0)
                Put(m_char, out);
            return;
        }
        m_pending = 0;
        Put(kReplacement, out);
    }
    const Utf8Lead sequence = Utf8LeadOf(byte);
    if (sequence.length == 1) {
        Put(byte, out);
    } else if (sequence.length == 0) {
        Put(kReplacement, out);
    } else {
        m_pending = sequence.length - 1;
        m_low = sequence.low;
        m_high = sequence.high;
        // The lead byte's bits: 5, 4 or 3 of them as the sequence is 2, 3 or 4 bytes long.
        m_char = byte & (0x7Fu >> sequence.length);
    }
}

void Cp866Conversion::Convert(const char* bytes, std::size_t size, std::string& out) {
    out.reserve(out.size() + size);
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = at + size;
    for (; at != end; ++at) {
        if (m_from == TextEncoding::Utf8)
            Utf8Byte(*at, out);
        else if (m_from == TextEncoding::Cp1251)
            Put(Cp1251Char(*at), out);
        else
            out += char(*at);
    }
}

void Cp866Conversion::Finish(std::string& out) {
    if (m_pending != 0)
        Put(kReplacement, out);
    m_pending = 0;
}

std::string CharacterName(char32_t c) {
    std::string name;
    if (c < 0x80) {
        name += char(c);
    } else {
        const int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
        name += char(((0xFF00u >> (extra + 1)) & 0xFFu) | (c >> (6 * extra)));
        for (int k = extra - 1; k >= 0; --k)
            name += char(0x80 | ((c >> (6 * k)) & 0x3F));
    }
    char code[16];
    std::snprintf(code, sizeof code, " (U+%04X)", unsigned(c));
    return name + code;
}

} // namespace mv72::host
