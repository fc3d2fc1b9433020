// Texts shown so that none can change the terminal, bare and quoted.
#include "wording/Wording.h"

#include <gtest/gtest.h>

#include <string>

namespace mv72::host {
namespace {

// One case: the wide text, and the exact UTF-8 bytes that AppendShown and AppendQuoted must each
// produce from it.
struct Showing {
    std::wstring text;
    std::string shown, quoted;
};

class Shown : public ::testing::TestWithParam<Showing> {};

// Both functions append to an empty string, so each result must equal its expected bytes exactly.
TEST_P(Shown, NoTextReachesTheTerminalAsControl) {
    std::string shown, quoted;
    AppendShown(shown, GetParam().text);
    AppendQuoted(quoted, GetParam().text);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(quoted, GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Shown,
    ::testing::Values(
        Showing{L"\x0420\x0435\x043F\x0435\x0440 1", "\xD0\xA0\xD0\xB5\xD0\xBF\xD0\xB5\xD1\x80 1",
                "\"\xD0\xA0\xD0\xB5\xD0\xBF\xD0\xB5\xD1\x80 1\""},
        Showing{L"\x1b[31mred", "\\u001b[31mred", "\"\\u001b[31mred\""},
        Showing{L"a\tb\r\n", "a\\u0009b\\u000d\\u000a", "\"a\\u0009b\\u000d\\u000a\""},
        Showing{std::wstring(L"\0\x7F\x80\x9B\x9F\xA0", 6),
                "\\u0000\\u007f\\u0080\\u009b\\u009f\xC2\xA0",
                "\"\\u0000\\u007f\\u0080\\u009b\\u009f\xC2\xA0\""},
        Showing{L"#45\x00B0 \"30\" C:\\dir", "#45\xC2\xB0 \"30\" C:\\dir",
                "\"#45\xC2\xB0 \\\"30\\\" C:\\\\dir\""},
        Showing{L"", "", "\"\""}));

} // namespace
} // namespace mv72::host
