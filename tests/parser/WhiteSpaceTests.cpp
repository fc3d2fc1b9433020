// The parser's table of white space, against what decoding gives and what the Windows runtime
// calls space.
#include "parser/WhiteSpace.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <locale>
#include <string>
#include <string_view>

namespace mv72::test {
namespace {

// A character of code page 866 as the plug-in decodes it.
std::wstring Decoded(char byte) {
    wchar_t decoded[2];
    platform::Separators separators;
    return std::wstring(decoded,
                        platform::DecodeOemLine(std::string_view(&byte, 1), decoded, separators));
}

TEST(WhiteSpace, EveryEntryIsACharacterThatDecodingGives) {
    for (const wchar_t space : kWhiteSpace) {
        bool decoded = false;
        for (int byte = 1; byte < 256 && !decoded; ++byte)
            decoded = Decoded(char(byte)) == std::wstring(1, space);
        EXPECT_TRUE(decoded) << int(space);
    }
}

#if defined(_WIN32)
// The table is what the Windows runtime classifies as space, for every character that
// decoding gives: through the C library and through the default locale's facet.
TEST(WhiteSpace, AgreesWithTheWindowsRuntimeForEveryDecodedCharacter) {
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(std::locale());
    for (int byte = 1; byte < 256; ++byte) {
        const std::wstring c = Decoded(char(byte));
        ASSERT_EQ(c.size(), 1u) << byte;
        EXPECT_EQ(IsWhiteSpace(c[0]), std::iswspace(std::wint_t(c[0])) != 0) << byte;
        EXPECT_EQ(IsWhiteSpace(c[0]), ctype.is(std::ctype_base::space, c[0])) << byte;
    }
}
#endif

} // namespace
} // namespace mv72::test
