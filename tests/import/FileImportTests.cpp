// The import's pieces that a host cannot reach one at a time: the progress figure and the limit
// on a file's lines.
#include "Host.h"
#include "import/FileImport.h"
#include "import/Progress.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace mv72::test {
namespace {

class ProgressReport : public ::testing::TestWithParam<std::size_t> {};

// Near the end of long files, single-precision arithmetic went above 100; the last line must
// give exactly 100 and no line more.
TEST_P(ProgressReport, EndsAtExactly100AndNeverAbove) {
    const std::size_t total = GetParam();
    EXPECT_EQ(Progress(total, total), 100.0f);
    float previous = 0.0f;
    for (std::size_t done = total > 2000 ? total - 2000 : 1; done <= total; ++done) {
        const float percent = Progress(done, total);
        EXPECT_LE(percent, 100.0f) << done;
        EXPECT_GE(percent, previous) << done;
        previous = percent;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgressReport,
                         ::testing::Values(std::size_t(3), std::size_t(167771), std::size_t(671091),
                                           std::size_t(1000000), std::size_t(2147483647)));

// Where both operands are exact in single precision, the value is their single-precision
// quotient, as it has always been.
TEST(Progress, SinglePrecisionQuotientWhereOperandsAreExact) {
    const std::size_t total = 167771;
    for (std::size_t done = 1; done <= total; ++done)
        ASSERT_EQ(Progress(done, total), float(100 * done) / float(total)) << done;
    EXPECT_EQ(Progress(1, 3), 33.333332f);
}

struct LineLimitCase {
    const char* name;
    std::string bytes;
    std::size_t maxLines;
    bool imported;
};

class LineLimit : public ::testing::TestWithParam<LineLimitCase> {};

// Line indices must fit SetCurrentLine's int: a file with more lines than that is reported
// as unreadable and nothing of it is delivered.
TEST_P(LineLimit, MoreLinesThanTheLimitGiveMessage101) {
    const LineLimitCase& c = GetParam();
    const TempDir dir;
    const auto path = dir.Write(std::string(c.name) + ".txt", c.bytes);
    RecordingTarget target;
    ImportFile(path.wstring().c_str(), &target, 22, false, c.maxLines);
    ASSERT_GE(target.calls.size(), 2u);
    if (c.imported) {
        EXPECT_EQ(target.calls[1], "GetConverterFactory");
    } else {
        EXPECT_EQ(target.calls.size(), 2u); // BeginFile, then message 101 alone
        EXPECT_EQ(target.calls[1].rfind("ReportError(", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LineLimit,
                         ::testing::Values(LineLimitCase{"AtTheLimit", "a\r\nb\r\n", 2, true},
                                           LineLimitCase{"FinalLineWithoutLf", "a\r\nb", 2, true},
                                           LineLimitCase{"OneAbove", "a\r\nb\r\nc", 2, false},
                                           LineLimitCase{"EmptyLinesCount", "\n\n\n", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mv72::test
