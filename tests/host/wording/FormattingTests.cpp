// Number formatting: the shortest text that reads back, and fixed notation that keeps every
// digit and rounds the exact value.
#include "wording/Formatting.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace mv72::host {
namespace {

TEST(Numbers, ShortestRoundTrip) {
    EXPECT_EQ(Number(0.1), "0.1");
    EXPECT_EQ(Number(45.50416666666667), "45.50416666666667");
    EXPECT_EQ(Number(1e300), "1e+300");
    EXPECT_EQ(Number(-DBL_MAX), "-1.7976931348623157e+308");
    EXPECT_EQ(Number(33.333332f), "33.333332");
}

// Exactly as std::to_chars writes the shortest text, for the values reports print most (a
// few decimals) and for the rest.
TEST(Numbers, ShortestAsTheStandardLibraryWritesIt) {
    const auto standard = [](double value) {
        char buffer[64];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    };
    std::vector<double> values = {
        0.0,         -0.0, 1.489,     291.4461111111111, 0.0001,    0.001,   1e-5,   123000, 1e8,
        999999999.5, 1e9,  1234567.0, 6427418.553,       0.1 + 0.2, -18.345, 2.5e-7, 100,    1e15};
    std::mt19937_64 random(866);
    for (int i = 0; i < 20000; ++i) {
        const double decimals = double(random() % 10);
        values.push_back(double(std::int64_t(random() % 20000000000) - 10000000000) /
                         std::pow(10.0, decimals));
        values.push_back(std::nextafter(values.back(), 0.0));
        values.push_back(std::ldexp(double(random() % 1000000), -int(random() % 40)));
    }
    for (const double value : values)
        ASSERT_EQ(Number(value), standard(value)) << std::hexfloat << value;
}

// The documents' numbers: every digit the field book gave, never an exponent or a "-0", and
// the text reads back as the value.
TEST(Numbers, ExactInFixedNotation) {
    const std::pair<double, const char*> cases[] = {{100000, "100000"},
                                                    {500000, "500000"},
                                                    {1e-4, "0.0001"},
                                                    {154.118, "154.118"},
                                                    {-0.0, "0"},
                                                    {0.0, "0"},
                                                    {1e9, "1000000000"},
                                                    {1e15, "1000000000000000"},
                                                    {-2.5e-7, "-0.00000025"},
                                                    {1.52, "1.52"},
                                                    {6421875.5, "6421875.5"},
                                                    {5e-324, nullptr},
                                                    {-DBL_MAX, nullptr},
                                                    {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto& [value, text] : cases) {
        const std::string exact = Exact(value);
        if (text)
            EXPECT_EQ(exact, text);
        EXPECT_EQ(exact.find_first_of("eE"), std::string::npos) << exact;
        EXPECT_EQ(std::strtod(exact.c_str(), nullptr), value) << exact;
    }
    std::mt19937_64 random(154);
    for (int i = 0; i < 20000; ++i) {
        const double value = double(std::int64_t(random() % 20000000000) - 10000000000) /
                             std::pow(10.0, double(random() % 12));
        const std::string exact = Exact(value);
        ASSERT_EQ(std::strtod(exact.c_str(), nullptr), value) << exact;
        ASSERT_EQ(exact.find_first_of("eE"), std::string::npos) << exact;
        // The same digits as the shortest text, wherever that is in fixed notation.
        if (Number(value).find('e') == std::string::npos)
            ASSERT_EQ(exact, Number(value));
    }
}

TEST(Numbers, FixedPrintsEveryDigitOfLargeValues) {
    EXPECT_EQ(Fixed(1.52, 3), "1.520");
    EXPECT_EQ(Fixed(-0.0001, 3), "0.000");
    const std::string twoTo400 = "2582249878086908589655919172003011874329705792829223512830659356"
                                 "540647622016841194629645353280137831435903171972747493376";
    EXPECT_EQ(Fixed(std::ldexp(1.0, 400), 3), twoTo400 + ".000");
    const std::string largest = Fixed(-DBL_MAX, 6);
    EXPECT_EQ(largest.size(), 1 + 309 + 1 + 6u);
    EXPECT_EQ(largest.substr(0, 18), "-17976931348623157");
    EXPECT_EQ(largest.substr(largest.size() - 7), ".000000");
}

// Rounded as the decimal expansion of the binary value rounds, ties to even, however the
// digits are found: the values a listing shows most, the halves and the near-halves.
TEST(Numbers, FixedRoundsTheExactValue) {
    const auto exact = [](double value, int decimals) {
        char buffer[400];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
                .ptr;
        std::string text(buffer, end);
        return text.find_first_not_of("-0.") == std::string::npos && text[0] == '-' ? text.substr(1)
                                                                                    : text;
    };
    std::vector<double> values = {0.0,      -0.0,       0.0005,         1.0005,  2.5,
                                  0.125,    -0.0625,    6427418.553,    -18.345, 1e-9,
                                  999.9995, 1e11 + 0.5, 123456789.0125, 4.35,    0.045};
    std::mt19937_64 random(72);
    for (int i = 0; i < 20000; ++i) {
        const double step = std::ldexp(1.0, -int(random() % 30));
        values.push_back(double(std::int64_t(random() % 2000000000) - 1000000000) * step);
        values.push_back(std::nextafter(values.back(), 1e300));
        values.push_back(double(random() % 100000000) / 1000.0 - 5000.0);
    }
    for (const double value : values)
        for (const int decimals : {0, 1, 3, 6, 9})
            ASSERT_EQ(Fixed(value, decimals), exact(value, decimals))
                << std::hexfloat << value << " to " << decimals << " places";
}

TEST(Numbers, DegreesMinutesSeconds) {
    EXPECT_EQ(FormatDms(123.0 + 45 / 60.0 + 30 / 3600.0), "123°45'30.0\"");
    EXPECT_EQ(FormatDms(-0.5), "-0°30'00.0\"");
    const std::string huge = FormatDms(1e300);
    EXPECT_EQ(huge.substr(0, 20), "10000000000000000525");
    EXPECT_EQ(huge.size(), 301 + std::string("°").size());
}

} // namespace
} // namespace mv72::host
