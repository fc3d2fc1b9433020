// The host's text edges: UTF-8 and wide text, with bytes that are not UTF-8 carried through.
#include "kit/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// The encoding a character at a time, as the encoders did it before they took ASCII a block at
// a time: what they must still write, and the watched characters they must still tell of.
Encoded EncodedOneByOne(char* at, std::wstring_view text, bool keepEscapedBytes,
                        const CharSet& watch) {
    bool watched = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        watched = watched || watch.Has(c);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
            char32_t(text[i + 1]) >= 0xDC00 && char32_t(text[i + 1]) < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
        if (keepEscapedBytes && c >= 0xDC80 && c <= 0xDCFF) {
            *at++ = char(c - 0xDC00);
            continue;
        }
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            *at++ = char(c);
        } else if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        } else {
            *at++ = char(0xF0 | (c >> 18));
            *at++ = char(0x80 | ((c >> 12) & 0x3F));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        }
    }
    return {at, watched};
}

TEST(Utf8, EncodersMatchTheEncodingOneCharacterAtATime) {
    // Characters of every kind the encoders tell apart: ASCII (watched or not), controls, the
    // C1 controls, two and three bytes, Cyrillic, surrogates (escaped bytes among them, pairs
    // where wchar_t is two bytes), non-characters and, where wchar_t is four bytes, what lies
    // beyond U+10FFFF.
    std::vector<wchar_t> pool = {L'0',   L'7',   L'.',   L'-',   L' ',   L'a',   L'Z',   L'"',
                                 L'\\',  L',',   L';',   L'~',   0,      1,      L'\t',  L'\n',
                                 L'\r',  0x1F,   0x7F,   0x80,   0x85,   0x9F,   0xA0,   0xE9,
                                 0x3A9,  0x400,  0x410,  0x44F,  0x4FF,  0x500,  0x7FF,  0x800,
                                 0x20AC, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDC7F, 0xDC80, 0xDCC3,
                                 0xDCFF, 0xDFFF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF};
    if constexpr (sizeof(wchar_t) == 4) {
        for (const std::uint32_t c : {0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0x7FFFFFFFu,
                                      0x80000000u, 0xFFFFFFFFu, 0x100041u})
            pool.push_back(wchar_t(c));
    }
    const CharSet controls = CharSet().Range(0, 0x1F).Range(0x7F, 0x9F);
    const CharSet sets[] = {kNoCharacters,
                            CharSet().Range(0, 0x1F).With('"').With('\\'),
                            controls,
                            controls.With('"').With('\\'),
                            CharSet().With('"').With('\r').With('\n').With(','),
                            CharSet().With('a').With('Z').With('0').With('~'), // more than three
                            CharSet().With(0x7F).With(0x85)};
    std::mt19937 random(72);
    std::vector<std::wstring> texts;
    for (std::size_t size = 0; size <= 40; ++size) {
        // ASCII digits with one other character at each place, and random mixes.
        for (std::size_t place = 0; place < size; ++place)
            for (const wchar_t c : pool) {
                std::wstring text(size, L'5');
                text[place] = c;
                texts.push_back(text);
            }
        for (int n = 0; n < 1500; ++n) {
            std::wstring text;
            const unsigned mix = random() % 4; // how often a character is drawn from the pool
            for (std::size_t i = 0; i < size; ++i)
                text += random() % 4 < mix ? pool[random() % pool.size()]
                                           : wchar_t(L' ' + random() % 95);
            texts.push_back(text);
        }
    }
    constexpr char kGuard = '\x5A';
    std::vector<char> got, expected;
    for (const std::wstring& text : texts) {
        const std::size_t room = kMaxUtf8PerWchar * text.size();
        for (const CharSet& set : sets) {
            for (const bool keep : {true, false}) {
                got.assign(room + 16, kGuard);
                expected.assign(room, 0);
                const Encoded want = EncodedOneByOne(expected.data(), text, keep, set);
                const Encoded encoded =
                    keep ? PutUtf8(got.data(), text, set) : PutValidUtf8(got.data(), text, set);
                const std::string_view wanted(expected.data(),
                                              std::size_t(want.end - expected.data()));
                ASSERT_EQ(std::string_view(got.data(), std::size_t(encoded.end - got.data())),
                          wanted);
                ASSERT_EQ(encoded.watched, want.watched);
                ASSERT_TRUE(std::all_of(got.begin() + std::ptrdiff_t(room), got.end(),
                                        [](char c) { return c == kGuard; }));
                if (&set == &sets[0]) {
                    std::string appended = "x";
                    (keep ? AppendUtf8 : AppendValidUtf8)(appended, text);
                    ASSERT_EQ(appended, "x" + std::string(wanted));
                }
            }
        }
    }
}

} // namespace
} // namespace mv72::host
