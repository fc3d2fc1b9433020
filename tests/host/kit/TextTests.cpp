// The host's text edges: UTF-8 and wide text, with bytes that are not UTF-8 carried through.
#include "kit/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mv72::host {
namespace {

struct Decoding {
    std::string bytes;
    std::u32string characters; // wide text, written as code points
};

std::wstring WideOf(const std::u32string& characters) {
    std::wstring wide;
    for (const char32_t c : characters) {
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            wide += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            wide += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += wchar_t(c);
        }
    }
    return wide;
}

class Decodings : public ::testing::TestWithParam<Decoding> {};

TEST_P(Decodings, WideAndBackGiveTheSameBytes) {
    const Decoding& d = GetParam();
    const std::wstring wide = Wide(d.bytes);
    EXPECT_EQ(wide, WideOf(d.characters));
    EXPECT_EQ(Utf8(wide), d.bytes);
    // Well-formed exactly when no byte had to be carried as U+DC80..U+DCFF.
    const bool escaped = std::any_of(d.characters.begin(), d.characters.end(),
                                     [](char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; });
    EXPECT_EQ(IsValidUtf8(d.bytes), !escaped);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Decodings,
    ::testing::Values(Decoding{"abc", U"abc"}, Decoding{"\xD0\xA1\xD1\x82", U"Ст"},
                      Decoding{"\xE2\x82\xAC", U"€"}, Decoding{"\xF0\x9F\x98\x80", U"\U0001F600"},
                      // Bytes that are not UTF-8 become U+DC80..U+DCFF, one each.
                      Decoding{"\xFF.txt", U"\xDCFF.txt"}, Decoding{"a\xC3(", U"a\xDCC3("},
                      Decoding{"\x80", U"\xDC80"},
                      Decoding{"\xE0\x80\x80", U"\xDCE0\xDC80\xDC80"},           // overlong
                      Decoding{"\xC0\xAF", U"\xDCC0\xDCAF"},                     // overlong '/'
                      Decoding{"\xED\xA0\x80", U"\xDCED\xDCA0\xDC80"},           // a surrogate
                      Decoding{"\xF4\x90\x80\x80", U"\xDCF4\xDC90\xDC80\xDC80"}, // beyond U+10FFFF
                      Decoding{"\xE2\x82", U"\xDCE2\xDC82"},                     // cut short
                      Decoding{"\xD0\xA1\xFF\xD0\xA1", U"С\xDCFFС"}));

TEST(Utf8, WhatIsNoCharacterBecomesReplacement) {
    EXPECT_EQ(Utf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8(std::wstring(1, wchar_t(0xDC7F))), "\xEF\xBF\xBD");
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_EQ(Utf8(std::wstring(1, wchar_t(0x110000))), "\xEF\xBF\xBD");
    }
}

TEST(Utf8, ValidForDocumentsReplacesEscapedBytes) {
    std::string out;
    AppendValidUtf8(out, Wide("a\xFF\xD0\xA1"));
    EXPECT_EQ(out, "a\xEF\xBF\xBD\xD0\xA1");
}

} // namespace
} // namespace mv72::host
