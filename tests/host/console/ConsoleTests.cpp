// What the host shows on a terminal: text split between writes to a wide-text console, and
// the progress bar's line for a terminal's width and kind.
#include "console/ConsoleStream.h"
#include "console/Progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv72::host {
namespace {

struct Pieces {
    std::vector<std::string> writes;
    std::wstring shown;
};

class ConsoleWrites : public ::testing::TestWithParam<Pieces> {};

TEST_P(ConsoleWrites, ShowEachCharacterWholeOnce) {
    std::wstring console;
    ConsoleStream stream([&](std::wstring_view text) {
        console += text;
        return true;
    });
    for (const std::string& piece : GetParam().writes)
        ASSERT_TRUE(stream.Write(piece));
    EXPECT_EQ(console, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Splits, ConsoleWrites,
    ::testing::Values(Pieces{{"Station \xD0\xA1\xD1\x82"
                              "1\n"},
                             L"Station \x0421\x0442"
                             L"1\n"},
                      Pieces{{"\xD0", "\xA1", "\xD1", "\x82"}, L"\x0421\x0442"},
                      Pieces{{"a\xE2\x82", "\xAC"}, L"a\x20AC"},
                      Pieces{{"\xE2", "\x82\xAC!"}, L"\x20AC!"},
                      Pieces{{"\xF0\x9F", "", "\x98", "\x80"},
                             sizeof(wchar_t) == 2 ? std::wstring(L"\xD83D\xDE00")
                                                  : std::wstring(1, wchar_t(0x1F600))},
                      // A byte that leads nothing is not held back.
                      Pieces{{"\xFF", "a"},
                             L"\xDCFF"
                             L"a"},
                      Pieces{{"\xD0", "a"},
                             L"\xDCD0"
                             L"a"}));

TEST(ConsoleWrites, ARefusingConsoleIsAFailedWrite) {
    ConsoleStream stream([](std::wstring_view) { return false; });
    EXPECT_FALSE(stream.Write("text"));
}

struct Drawing {
    int percent;
    TerminalKind terminal;
    std::string line;
};

const std::string kPath = "examples/\xD1\x85\xD0\xBE\xD0\xB4.txt"; // 16 columns

class ProgressLines : public ::testing::TestWithParam<Drawing> {};

TEST_P(ProgressLines, FitTheTerminal) {
    const Drawing& d = GetParam();
    EXPECT_EQ(ProgressLine(kPath, d.percent, d.terminal), d.line);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ProgressLines,
    ::testing::Values(
        Drawing{40,
                {80, true},
                "\r[" + std::string(12, '#') + std::string(18, ' ') + "]  40% " + kPath + "\x1b[K"},
        // Without escape codes, spaces up to the last column but one clear what was there.
        Drawing{40,
                {80, false},
                "\r[" + std::string(12, '#') + std::string(18, ' ') + "]  40% " + kPath +
                    std::string(25, ' ')},
        // The bar narrows on a narrow terminal; the path keeps its end.
        Drawing{40, {36, true}, "\r[#####        ]  40% ...les/\xD1\x85\xD0\xBE\xD0\xB4.txt\x1b[K"},
        Drawing{100, {30, false}, "\r[##########] 100% .../\xD1\x85\xD0\xBE\xD0\xB4.txt"},
        Drawing{0, {12, true}, "\r[ ]   0%\x1b[K"}, Drawing{7, {5, false}, "\r  7%"}));

TEST(ProgressLines, ClearingWithoutEscapeCodesWritesSpaces) {
    EXPECT_EQ(ProgressClearing({80, true}), "\r\x1b[K");
    EXPECT_EQ(ProgressClearing({10, false}), "\r         \r");
}

} // namespace
} // namespace mv72::host
