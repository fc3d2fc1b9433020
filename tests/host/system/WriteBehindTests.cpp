// A report written behind to the disk arrives whole: the writes handed to the disk early and
// dropped from the cache are advice that never changes the file's bytes, wherever the stream
// began and whatever moves it.
#include "system/WriteBehind.h"

#include "Host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace mv72::host {
namespace {

// Small steps, so that a few hundred kilobytes pass through every one of them many times.
constexpr system::WriteBehind::Steps kSmallSteps{64 << 10, 16 << 10, 32 << 10};

// Pieces of many sizes, each flushed before the write-behind hears of it.
std::string WritePieces(std::FILE* file, system::WriteBehind& behind, char seed) {
    std::string written;
    for (std::size_t size = 1; written.size() < (1 << 20); size = size * 7 % 65521 + 1) {
        const std::string piece(size, char(seed + written.size() % 61));
        EXPECT_EQ(std::fwrite(piece.data(), 1, piece.size(), file), piece.size());
        EXPECT_EQ(std::fflush(file), 0);
        behind.Flushed();
        written += piece;
    }
    return written;
}

struct Start {
    const char* name;
    std::string before; // already in the file
    const char* mode;
};

class WrittenBehind : public ::testing::TestWithParam<Start> {};

TEST_P(WrittenBehind, FileHoldsExactlyWhatWasWritten) {
    test::TempDir dir;
    const auto path = dir.Write("report.txt", GetParam().before);
    std::FILE* file = std::fopen(path.string().c_str(), GetParam().mode);
    ASSERT_NE(file, nullptr);
    if (std::string(GetParam().mode) == "r+b") {
        ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
    }
    system::WriteBehind behind(file, kSmallSteps);
    const std::string written = WritePieces(file, behind, 'A');
    ASSERT_EQ(std::fclose(file), 0);
    EXPECT_TRUE(test::Contents(path) == GetParam().before + written); // not printed: a megabyte
}

INSTANTIATE_TEST_SUITE_P(Streams, WrittenBehind,
                         ::testing::Values(Start{"New", "", "wb"},
                                           Start{"Appended", std::string(70000, 'x'), "ab"},
                                           Start{"AfterItsEnd", std::string(5, 'y'), "r+b"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream moved back to its start and written again is left to the system from then on.
TEST(WrittenBehind, StreamMovedBackIsWrittenOver) {
    test::TempDir dir;
    const auto path = dir.Write("report.txt", "");
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    system::WriteBehind behind(file, kSmallSteps);
    const std::string first = WritePieces(file, behind, 'A');
    ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    const std::string second = WritePieces(file, behind, 'a');
    ASSERT_EQ(std::fclose(file), 0);
    ASSERT_LE(second.size(), first.size());
    EXPECT_TRUE(test::Contents(path) == second + first.substr(second.size()));
}

} // namespace
} // namespace mv72::host
