#include "dxf/DxfText.h"

#include "kit/CodePages.h"
#include "kit/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace mv72::host::dxf {
namespace {

// Calls `use` with each character of the text, decoded in place: a byte that starts no
// well-formed UTF-8 character (a file name's stray byte, say) stands for U+FFFD, and decoding
// goes on with the next byte.
template <class Use> void ForEachCharacter(std::string_view utf8, Use&& use) {
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    while (at != end) {
        const unsigned lead = *at;
        if (lead < 0x80) {
            if (!use(std::uint32_t(lead), at + 1))
                return;
            ++at;
            continue;
        }
        // Well-formed or not by the one table every reader of UTF-8 here checks against.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(at, end), 1);
        const bool whole = length > 1;
        std::uint32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (at[k] & 0x3Fu);
        if (!use(whole ? c : 0xFFFDu, at + length))
            return;
        at += length;
    }
}

// The code page's byte for a character, or 0.
unsigned char Cp1251Byte(std::uint32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F) // А to я, in order from 0xC0
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    // The code page's table (the kit's, shared with the books' conversion) rather than the
    // system's conversion, so that both platforms write the same bytes.
    for (unsigned byte = 0x80; byte < 0xC0; ++byte)
        if (Cp1251Char(static_cast<unsigned char>(byte)) == c && c != 0xFFFD)
            return static_cast<unsigned char>(byte);
    return 0;
}

// The ellipsis that ends a cut text: U+2026, which the code page holds.
constexpr char kEllipsis = '\x85';

// Russian letters in Latin ones, upper case, from А (U+0410) to Я; Ё apart.
constexpr const char* kLatin[32] = {"A",  "B",  "V",  "G",    "D", "E", "ZH", "Z", "I",  "Y", "K",
                                    "L",  "M",  "N",  "O",    "P", "R", "S",  "T", "U",  "F", "KH",
                                    "TS", "CH", "SH", "SHCH", "",  "Y", "",   "E", "YU", "YA"};

} // namespace

namespace {

// The common text, ASCII that needs no escape and Russian letters, short enough that no cut can
// come (each byte gives at most one): written at once. False, with nothing written, for anything
// else, which the general way below writes.
bool PutPlainText(TextBuilder& out, std::string_view utf8) {
    if (utf8.size() > kMaxTextValue)
        return false;
    char* const start = out.Room(utf8.size());
    char* to = start;
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    while (at != end) {
        const unsigned char c = *at;
        if (c >= 0x20 && c < 0x7F && c != '%' && c != '\\') {
            *to++ = char(c);
            ++at;
            continue;
        }
        // А to п are D0 90 to D0 BF, р to я D1 80 to D1 8F: bytes C0 to FF of the code page.
        if (end - at < 2)
            return false;
        const unsigned char next = at[1];
        if (c == 0xD0 && next >= 0x90 && next <= 0xBF)
            *to++ = char(0xC0 + (next - 0x90));
        else if (c == 0xD1 && next >= 0x80 && next <= 0x8F)
            *to++ = char(0xF0 + (next - 0x80));
        else
            return false;
        at += 2;
    }
    out.Advance(to);
    return true;
}

} // namespace

void PutTextValue(TextBuilder& out, std::string_view utf8) {
    if (PutPlainText(out, utf8))
        return;
    const std::size_t start = out.Size();
    // Where the text is cut if it must be: after the last whole character, escape or control
    // code that leaves room for the ellipsis.
    std::size_t cut = start;
    const char* const end = utf8.data() + utf8.size();
    // What follows a character, as bytes: the marks looked for after one are all ASCII.
    const auto ahead = [end](const unsigned char* after, std::size_t n) {
        return end - reinterpret_cast<const char*>(after) > std::ptrdiff_t(n) ? after[n] : 0;
    };
    const auto within = [&] {
        const std::size_t size = out.Size() - start;
        if (size <= kMaxTextValue - 1)
            cut = out.Size();
        if (size <= kMaxTextValue)
            return true;
        out.Cut(cut);
        out.Put(kEllipsis);
        return false;
    };
    ForEachCharacter(utf8, [&](std::uint32_t c, const unsigned char* after) {
        // Most characters are plain ASCII or Russian letters, which go as they are.
        if (c >= 0x20 && c < 0x7F && c != '%' && c != '\\') {
            out.Put(static_cast<char>(c));
            return within();
        }
        if (c >= 0x0410 && c <= 0x044F) {
            out.Put(static_cast<char>(Cp1251Byte(c)));
            return within();
        }
        // Only "%%" starts a control code and only \U+ or \M+ an escape: such a start is
        // written as its own escape, anything else as it is.
        const bool controlCode = c == '%' && ahead(after, 0) == '%';
        const unsigned char letter = ahead(after, 0);
        const bool escape = c == '\\' && ahead(after, 1) == '+' &&
                            (letter == 'U' || letter == 'u' || letter == 'M' || letter == 'm');
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            out.Put(' ');
        } else if (controlCode) {
            out.Put("%%%");
        } else if (c > 0xFFFF) {
            out.Put('?');
        } else if (const unsigned char byte = escape ? 0 : Cp1251Byte(c)) {
            out.Put(static_cast<char>(byte));
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "\\U+%04X", static_cast<unsigned>(c));
            out.Put(std::string_view(code));
        }
        return within();
    });
}

std::string TextValue(std::string_view utf8) {
    TextBuilder out;
    PutTextValue(out, utf8);
    return std::string(out.View());
}

namespace {

// Latin letters, digits and Russian letters from А to я, the common code, at once; what else
// a code holds goes the general way. False where the code holds anything else.
bool PutPlainLayerName(char* out, std::string_view utf8, std::size_t& size) {
    size = 0;
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    while (at != end && size < 31) {
        unsigned c = *at;
        if (c < 0x80) {
            if (c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
            const bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' ||
                              c == '-' || c == '_';
            out[size++] = kept ? char(c) : '_';
            ++at;
            continue;
        }
        if (end - at < 2)
            return false;
        const unsigned char next = at[1];
        // А to п are D0 90 to D0 BF, р to я D1 80 to D1 8F.
        std::uint32_t letter;
        if (c == 0xD0 && next >= 0x90 && next <= 0xBF)
            letter = next - 0x90;
        else if (c == 0xD1 && next >= 0x80 && next <= 0x8F)
            letter = 0x30 + (next - 0x80);
        else
            return false;
        for (const char* latin = kLatin[letter % 32]; *latin != 0; ++latin)
            out[size++] = *latin;
        at += 2;
    }
    size = std::min<std::size_t>(size, 31);
    return true;
}

} // namespace

std::size_t PutLayerName(char* out, std::string_view utf8) {
    std::size_t size = 0;
    if (PutPlainLayerName(out, utf8, size))
        return size;
    size = 0; // the general way starts again from the first character
    const auto put = [out, &size](std::string_view piece) {
        std::memcpy(out + size, piece.data(), piece.size());
        size += piece.size();
    };
    ForEachCharacter(utf8, [&](std::uint32_t c, const unsigned char*) {
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c >= 0x0430 && c <= 0x044F) // а to я
            c -= 0x20;
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '_')
            out[size++] = static_cast<char>(c);
        else if (c >= 0x0410 && c <= 0x042F)
            put(kLatin[c - 0x0410]);
        else if (c == 0x0401 || c == 0x0451) // Ё, ё
            out[size++] = 'E';
        else
            out[size++] = '_';
        return size < 31;
    });
    return std::min<std::size_t>(size, 31);
}

std::string LayerName(std::string_view utf8) {
    char name[kLayerNameRoom];
    return std::string(name, PutLayerName(name, utf8));
}

} // namespace mv72::host::dxf
