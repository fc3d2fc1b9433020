// The escaping of markup over many random texts of the characters that matter: UTF-8 against a
// model that takes it a character at a time, and wide text against the escaping of its UTF-8.
#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "markup/XmlText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mv72::host::markup {
namespace {

constexpr int kTexts = 200000;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string ModelEscaped(std::string_view utf8) {
    std::string out;
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    while (at != end) {
        const unsigned char c = *at;
        if (c < 0x80) {
            const std::string_view reference = c == '&'    ? "&amp;"
                                               : c == '<'  ? "&lt;"
                                               : c == '>'  ? "&gt;"
                                               : c == '"'  ? "&quot;"
                                               : c == '\'' ? "&apos;"
                                               : c == '\t' ? "&#9;"
                                               : c == '\n' ? "&#10;"
                                               : c == '\r' ? "&#13;"
                                               : c < 0x20  ? kReplacement
                                                           : std::string_view();
            if (reference.empty())
                out += char(c);
            else
                out += reference;
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(at, end);
        if (length == 0 || (length == 3 && at[0] == 0xEF && at[1] == 0xBF && at[2] >= 0xBE)) {
            out += kReplacement;
            at += length != 0 ? length : 1;
            continue;
        }
        out.append(reinterpret_cast<const char*>(at), length);
        at += length;
    }
    return out;
}

template <class Char>
std::basic_string<Char> RandomText(std::mt19937& random, const std::vector<Char>& pool) {
    std::basic_string<Char> text(random() % 12, Char());
    for (Char& c : text)
        c = pool[random() % pool.size()];
    return text;
}

TEST(XmlText, Utf8AsTheModel) {
    // Markup, controls, the bounds of each kind of lead and continuation byte.
    const std::vector<char> pool = {'a',    ' ',    '&',    '<',    '>',    '"',    '\'',   '\t',
                                    '\n',   '\r',   '\0',   '\x1F', '\x7F', '\x80', '\x8F', '\x90',
                                    '\x9F', '\xA0', '\xBE', '\xBF', '\xC0', '\xC1', '\xC2', '\xD0',
                                    '\xDF', '\xE0', '\xED', '\xEF', '\xF0', '\xF4', '\xF5', '\xFF'};
    std::mt19937 random(72);
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = RandomText(random, pool);
        ASSERT_EQ(Escaped(text), ModelEscaped(text)) << ::testing::PrintToString(text);
    }
}

TEST(XmlText, WideAsItsUtf8) {
    // Besides markup and controls: the bounds of each length of UTF-8, surrogates (escaped bytes
    // among them, which may join into a character), the non-characters and beyond.
    std::vector<wchar_t> pool = {L'a',   L' ',   L'&',   L'<',   L'>',   L'"',   L'\'',
                                 L'\t',  L'\n',  L'\r',  0,      0x1F,   0x7F,   0x80,
                                 0x9F,   0xA0,   0x416,  0x7FF,  0x800,  0xD7FF, 0xD800,
                                 0xDBFF, 0xDC00, 0xDC80, 0xDCA9, 0xDCBF, 0xDCC3, 0xDCE0,
                                 0xDCFF, 0xDFFF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF};
    if constexpr (sizeof(wchar_t) == 4)
        for (const auto c : {0x10000, 0x1F600, 0x10FFFF, 0x110000, -1})
            pool.push_back(wchar_t(c));
    std::mt19937 random(72);
    TextBuilder out;
    for (int i = 0; i < kTexts; ++i) {
        const std::wstring text = RandomText(random, pool);
        out.Clear();
        out.Put("x"); // what was written before stays
        const bool verbatim = PutEscaped(out, text);
        const std::string utf8 = Utf8(text);
        ASSERT_EQ(out.View(), "x" + Escaped(utf8)) << ::testing::PrintToString(utf8);
        if (verbatim) {
            ASSERT_EQ(out.View(), "x" + utf8);
        }
    }
}

} // namespace
} // namespace mv72::host::markup
