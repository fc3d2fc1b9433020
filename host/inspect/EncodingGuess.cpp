#include "inspect/EncodingGuess.h"

#include "inspect/Utf8Census.h"

#include <cstdint>
#include <cstring>

namespace mv72::host {

namespace {

// Bytes that are rare in text in one code page and letters in the other. In code page 866 the
// letters are 0x80 to 0xAF and 0xE0 to 0xF1, with the degree sign (0xF8), the numero sign (0xFC)
// and the no-break space (0xFF) beside them; 0xB0 to 0xDF draw boxes. In code page 1251 the
// letters are 0xC0 to 0xFF (lower case from 0xE0, the most of any Russian text), with Ё and ё
// (0xA8, 0xB8) and the usual punctuation (dashes, quotes, the degree and numero signs) among the
// rest, which text rarely holds.
bool RareIn866(unsigned char byte) {
    return (byte >= 0xB0 && byte <= 0xDF) || (byte >= 0xF2 && byte <= 0xF7) ||
           (byte >= 0xF9 && byte <= 0xFB) || byte == 0xFD || byte == 0xFE;
}

bool RareIn1251(unsigned char byte) {
    static constexpr unsigned char kCommon[] = {0x85, 0x91, 0x92, 0x93, 0x94, 0x96, 0x97,
                                                0xA0, 0xA8, 0xAB, 0xB0, 0xB8, 0xB9, 0xBB};
    return byte >= 0x80 && byte < 0xC0 && std::memchr(kCommon, byte, sizeof kCommon) == nullptr;
}

// Enough bytes that read badly one way, and several times more of them than read badly the
// other way: the balance of evidence, which one stray symbol does not tip.
constexpr std::uint64_t kMinRare = 4;
constexpr std::uint64_t kRareRatio = 8;

} // namespace

std::optional<TextEncoding> GuessEncoding(std::string_view head, bool cut) {
    if (head.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return TextEncoding::Utf8;
    std::uint64_t nuls = 0, rare866 = 0, rare1251 = 0, lower1251 = 0, upper1251 = 0;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        nuls += byte == 0;
        rare866 += RareIn866(byte);
        rare1251 += RareIn1251(byte);
        lower1251 += byte >= 0xE0;
        upper1251 += byte >= 0xC0 && byte < 0xE0;
    }
    if (nuls * 8 > head.size()) // UTF-16, which the inspector tells apart
        return std::nullopt;
    // Cyrillic in either code page almost never reads as valid UTF-8 (as the inspector judges a
    // whole book).
    Utf8Census utf8;
    utf8.Add(head.data(), head.size());
    if (!cut)
        utf8.Finish();
    if (utf8.Invalid() == 0 && (utf8.TwoByte() >= 1 || utf8.MultiByte() >= 3))
        return TextEncoding::Utf8;
    // Box drawing in code page 866 reads as capitals in code page 1251: text is mostly lower case.
    if (rare866 >= kMinRare && rare1251 * kRareRatio <= rare866 && lower1251 >= upper1251)
        return TextEncoding::Cp1251;
    if (rare1251 >= kMinRare && rare866 * kRareRatio <= rare1251)
        return TextEncoding::Cp866;
    return std::nullopt;
}

std::string EncodingHint(TextEncoding guess, TextEncoding read) {
    // "not 866" after a code page, "not code page 866" after UTF-8.
    const bool pages = guess != TextEncoding::Utf8 && read != TextEncoding::Utf8;
    const std::string readName = EncodingRow(read).name;
    return std::string("looks like ") + EncodingRow(guess).name + " text, not " +
           (pages ? readName.substr(std::strlen("code page ")) : readName) + ": try --encoding " +
           EncodingRow(guess).option;
}

} // namespace mv72::host
