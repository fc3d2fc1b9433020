// Text conversions at a host's edges: UTF-8 (files, terminals, Linux paths) and wide text
// (the plug-in's interfaces), and exact number formatting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv72::host {

// UTF-8 to wide text (UTF-16 on Windows, UTF-32 elsewhere). A byte that is not part of valid
// UTF-8 becomes U+DC80 to U+DCFF (byte 0x80 to 0xFF), the usual escape for such bytes, so a
// Linux file name that is not UTF-8 survives the trip to wide text and back.
std::wstring Wide(std::string_view utf8);

// Wide text to UTF-8; U+DC80 to U+DCFF become the bytes they stand for again, and what is not
// a character (any other lone surrogate, beyond U+10FFFF) becomes U+FFFD.
std::string Utf8(std::wstring_view text);
void AppendUtf8(std::string& out, std::wstring_view text);

// Wide text to valid UTF-8 for documents that must be UTF-8 (JSON): escaped bytes become
// U+FFFD too.
void AppendValidUtf8(std::string& out, std::wstring_view text);

// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or value beyond
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// What a byte begins in well-formed UTF-8 (the Unicode standard's table 3-7): the sequence's
// length (1 for ASCII, 0 for a byte no sequence begins with) and the range its second byte
// lies in. The one table every reader of UTF-8 here checks against.
struct Utf8Lead {
    int length, low, high;
};
constexpr Utf8Lead Utf8LeadOf(unsigned char byte) {
    if (byte < 0x80)
        return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {3, byte == 0xE0 ? 0xA0 : 0x80, byte == 0xED ? 0x9F : 0xBF};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {4, byte == 0xF0 ? 0x90 : 0x80, byte == 0xF4 ? 0x8F : 0xBF};
    return {0, 0, 0}; // a continuation byte, C0, C1 or F5 to FF
}

// The length of the well-formed UTF-8 sequence of several bytes that begins at `at` (the
// Unicode standard's table 3-7), or 0 where none does: for writers that escape a text as they
// check it.
std::size_t Utf8SequenceLength(const unsigned char* at, const unsigned char* end);

// Characters below U+00A0 (ASCII and the C1 controls) that a writer must treat specially, such
// as those a format escapes: the encoders below tell whether a text holds any.
class CharSet {
public:
    constexpr CharSet With(char32_t c) const { return Range(c, c); }
    constexpr CharSet Range(char32_t first, char32_t last) const {
        CharSet set = *this;
        for (char32_t c = first; c <= last && c < kLimit; ++c)
            set.m_flags[c] = true;
        return set;
    }
    constexpr bool Has(char32_t c) const { return c < kLimit && m_flags[c]; }
    // For a character known to be below U+0080.
    constexpr bool HasAscii(char32_t c) const { return m_flags[c]; }

private:
    static constexpr char32_t kLimit = 0xA0;
    bool m_flags[kLimit] = {}; // a flag a character: the encoders look up every one
};
// The set of nothing, made once: a default argument would clear a set of flags on every call.
inline constexpr CharSet kNoCharacters;

// The most UTF-8 bytes one wchar_t becomes.
inline constexpr std::size_t kMaxUtf8PerWchar = sizeof(wchar_t) == 2 ? 3 : 4;

// Writers that put text together at a pointer encode with these: `at` has room for
// kMaxUtf8PerWchar bytes per wchar_t of `text`. As AppendUtf8 and AppendValidUtf8.
struct Encoded {
    char* end;    // after the last byte written
    bool watched; // whether `text` held a character of the watched set
};
Encoded PutUtf8(char* at, std::wstring_view text, const CharSet& watch = kNoCharacters);
Encoded PutValidUtf8(char* at, std::wstring_view text, const CharSet& watch = kNoCharacters);

// The shortest decimal text that reads back as the same value ("inf", "nan" for those).
std::string Number(double value);
std::string Number(float value);
void AppendNumber(std::string& out, double value);
void AppendNumber(std::string& out, float value);
// The same written at `at`, which has room for kNumberRoom characters; returns the end of what
// was written.
inline constexpr std::size_t kNumberRoom = 32;
char* PutNumber(char* at, double value);
char* PutNumber(char* at, float value);
// A whole number below 10^9, without leading zeros ("0" for none), at `at`, which has room for
// kNumberRoom characters: up to three bytes beyond its digits may be written over. Returns the
// end of its digits.
char* PutWhole(char* at, std::uint32_t n);

// The numbers of the documents, one policy for every format and platform: never exponent form,
// never "-0". A value the field book delivered is written exactly, a value the host computed
// rounded to a count of decimals (--precision). The trace keeps Number above.
//
// The shortest text that reads back as the same value, in fixed notation: 100000, 0.0001,
// 154.118 ("inf", "nan" for those).
std::string Exact(double value);
// A fixed count of decimals (0 to 17), rounded from the value's exact binary expansion, ties to
// even: 154.1180 for 154.11800000000002 to 4 places.
std::string Fixed(double value, int decimals);
// The same written at `at`, which has room for kFixedRoom characters; returns the end of what
// was written.
inline constexpr std::size_t kFixedRoom = 400; // "-0." and 324 decimals of the smallest double
inline constexpr int kMaxFixedDecimals = 17;
char* PutExact(char* at, double value);
char* PutFixed(char* at, double value, int decimals);
// The decimals of computed values unless --precision says otherwise, and the most it takes.
inline constexpr int kDefaultDecimals = 4;
inline constexpr int kMaxDecimals = 9;

} // namespace mv72::host
