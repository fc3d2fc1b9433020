// Number formatting: the shortest text that reads back, and fixed notation that keeps every
// digit and rounds the exact value.
#include "wording/Formatting.h"
#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "points/FieldDate.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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
        if (text) {
            EXPECT_EQ(exact, text);
        }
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
        if (Number(value).find('e') == std::string::npos) {
            ASSERT_EQ(exact, Number(value));
        }
    }
}

// The shortest text and the exact fixed text are found without the standard library for the
// values documents hold most; they must be its text for every double: millions of random bit
// patterns, values of every size around the field books' (with the powers of two, where the
// values that read back lie closer below), short decimals, angles read as degrees, minutes and
// seconds, and the edges.
TEST(Numbers, EveryDoubleAsTheStandardLibraryWritesIt) {
    const auto check = [](double value) {
        char standard[400], ours[400];
        char* end = std::to_chars(standard, standard + sizeof standard, value).ptr;
        if (std::string_view(standard, std::size_t(end - standard)) !=
            std::string_view(ours, std::size_t(PutNumber(ours, value) - ours)))
            return false;
        end = std::to_chars(standard, standard + sizeof standard, value, std::chars_format::fixed)
                  .ptr;
        std::string_view fixed(standard, std::size_t(end - standard));
        if (fixed[0] == '-' && fixed.find_first_not_of("0.", 1) == std::string_view::npos)
            fixed.remove_prefix(1); // no "-0"
        return fixed == std::string_view(ours, std::size_t(PutExact(ours, value) - ours));
    };
    std::vector<double> edges = {0.0,
                                 std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 DBL_MIN,
                                 DBL_MAX,
                                 std::numeric_limits<double>::denorm_min(),
                                 0.5,
                                 1e9 - 0.5};
    for (int power = -70; power <= 70; ++power) {
        edges.push_back(std::ldexp(1.0, power));
        edges.push_back(std::pow(10.0, power / 4));
        edges.push_back(double(power) + 0.5);
    }
    for (const double edge : std::vector<double>(edges)) {
        edges.push_back(std::nextafter(edge, 0.0));
        edges.push_back(std::nextafter(edge, 1e300));
    }
    for (const double edge : edges) {
        ASSERT_TRUE(check(edge)) << std::hexfloat << edge;
        ASSERT_TRUE(check(-edge)) << std::hexfloat << -edge;
    }
    std::mt19937_64 random(1075);
    const auto sign = [&](double value) { return random() % 2 ? -value : value; };
    for (int i = 0; i < 800000; ++i) {
        const std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        const std::uint64_t mantissa = random() >> 11;
        const double decimals = std::pow(10.0, double(random() % 13));
        const double values[] = {
            any, sign(std::ldexp(double(mantissa), int(random() % 80) - 90)), // 2^-90 to 2^42
            sign(double(random() % 2000000000000) / decimals),
            sign(std::nextafter(double(random() % 2000000000) / decimals, 0.0)),
            sign(double(random() % 360) + double(random() % 60) / 60.0 +
                 double(random() % 60000) / 1000.0 / 3600.0)};
        for (const double value : values) {
            ASSERT_TRUE(check(value)) << std::hexfloat << value;
        }
    }
}

// The trace's percents are floats, written without the standard library where they are near
// them: every float there is std::to_chars's text, checked for a sample of every size (a float of
// every 17th bit pattern), the percents of books of many lengths, decimals of three places, the
// edges and random bit patterns.
TEST(Numbers, EveryFloatAsTheStandardLibraryWritesIt) {
    const auto check = [](float value) {
        char standard[64], ours[kNumberRoom];
        const char* const end = std::to_chars(standard, standard + sizeof standard, value).ptr;
        return std::string_view(standard, std::size_t(end - standard)) ==
               std::string_view(ours, std::size_t(PutNumber(ours, value) - ours));
    };
    const auto of = [](std::uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    const auto bitsOf = [](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // 2^-17 to 2^22, a little beyond where the quick way ends on either side.
    for (std::uint32_t bits = bitsOf(0x1p-17f); bits < bitsOf(0x1p22f); bits += 17)
        ASSERT_TRUE(check(of(bits))) << std::hexfloat << of(bits);
    for (const std::size_t lines : {1, 3, 7, 100, 999, 1000, 65536, 100000, 999999, 1000000})
        for (std::size_t line = 1; line <= lines; line += 1 + lines / 200000)
            ASSERT_TRUE(check(float(100.0 * double(line) / double(lines))))
                << line << " of " << lines;
    // The decimals of three places the quick way finds, below 8192 where it ends.
    for (int thousandths = 0; thousandths < 8200000; thousandths += 7) {
        const float value = float(thousandths / 1000.0);
        ASSERT_TRUE(check(value)) << thousandths;
        ASSERT_TRUE(check(std::nextafter(value, FLT_MAX))) << thousandths;
    }
    std::vector<float> edges = {0.0f,
                                std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::denorm_min(),
                                FLT_MIN,
                                FLT_MAX,
                                1e6f,
                                2e6f,
                                1234567.0f,
                                1e-5f,
                                1e-4f,
                                0.001f,
                                100.0f};
    for (int power = -20; power <= 24; ++power)
        edges.push_back(std::ldexp(1.0f, power));
    for (const float edge : std::vector<float>(edges)) {
        edges.push_back(std::nextafter(edge, 0.0f));
        edges.push_back(std::nextafter(edge, FLT_MAX));
    }
    for (const float edge : edges) {
        ASSERT_TRUE(check(edge)) << std::hexfloat << edge;
        ASSERT_TRUE(check(-edge)) << std::hexfloat << -edge;
    }
    std::mt19937 random(2024);
    for (int i = 0; i < 1000000; ++i) {
        const float any = of(random());
        ASSERT_TRUE(check(any)) << std::hexfloat << any;
    }
}

// What JSON relies on to give every value a decimal point without searching its text.
TEST(Numbers, ExactHasAPointUnlessWhole) {
    const auto check = [](double value) {
        ASSERT_EQ(ExactIsWhole(value), Exact(value).find('.') == std::string::npos)
            << std::hexfloat << value;
    };
    for (const double value :
         {0.0, -0.0, 0.5, -0.5, 1.0, 4503599627370495.5, 4503599627370496.0, 9007199254740993.0,
          1e15, 1e16 + 2, 1e300, -1e300, 5e-324, DBL_MAX, -DBL_MAX, 1e-7, 123.0, 123.25, 2.5e-7})
        check(value);
    std::mt19937_64 random(7000);
    for (int i = 0; i < 200000; ++i) {
        // Every bit pattern of a finite double, and the decimals of field books.
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            check(value);
        check(double(std::int64_t(random() % 20000000000) - 10000000000) /
              std::pow(10.0, double(random() % 8)));
        check(std::ldexp(double(random() % 4096), int(random() % 64) - 10) + 0.5 * (i % 2));
    }
}

// The reports' shortcut for dates of eight digits shows what points::ShownDate shows.
TEST(Dates, ShownDatesAgreeWithShownDate) {
    ShownDates dates;
    const std::wstring cases[] = {
        L"20240614",  L"20240230", L"20240229",   L"20230229", L"19000229",      L"20000229",
        L"00010101",  L"00000101", L"20241301",   L"20241200", L"99991231",      L"2024061",
        L"202406140", L"",         L"2024-06-14", L"2024061x", L"\uFF110240614", L"2024\u0661614",
        L"20241126",  L"20240614", L"20241126"}; // two dates in one slot of its memory
    for (int round = 0; round < 2; ++round) {
        for (const std::wstring& date : cases) {
            const std::optional<std::string_view> shown = dates.Of(date);
            const std::wstring expected = points::ShownDate(date);
            if (shown)
                EXPECT_EQ(Wide(*shown), expected) << Utf8(date);
            else
                EXPECT_EQ(date, expected) << Utf8(date); // shown as the field book gave it
        }
    }
}

// Whole numbers as to_chars writes them: every one below ten million, each power of ten and its
// neighbours, the ends of the range, and random ones of every size.
TEST(Numbers, PutIntAsTheStandardLibraryWritesIt) {
    TextBuilder out;
    const auto expectSame = [&out](long long value) {
        char general[24];
        const std::string_view want(
            general,
            std::size_t(std::to_chars(general, general + sizeof general, value).ptr - general));
        out.Clear();
        out.PutInt(value);
        if (out.View() != want)
            ADD_FAILURE() << want << " written as " << out.View();
    };
    for (long long n = 0; n < 10000000; ++n)
        expectSame(n);
    for (long long power = 1; power <= std::numeric_limits<long long>::max() / 10; power *= 10)
        for (const long long near : {power - 1, power, power + 1, -power - 1, -power, -power + 1})
            expectSame(near);
    for (const long long edge :
         {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(),
          0xFFFFFFFFLL, 0x100000000LL, -1LL})
        expectSame(edge);
    std::mt19937_64 random(72);
    for (int i = 0; i < 1000000; ++i)
        expectSame((long long)(random() >> (random() % 64)) * (i % 2 ? 1 : -1));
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
        values.push_back(double(random() % 2000000000000) / 512.0); // whole parts past 10^9
    }
    for (const double value : values)
        for (const int decimals : {0, 1, 3, 6, 9})
            ASSERT_EQ(Fixed(value, decimals), exact(value, decimals))
                << std::hexfloat << value << " to " << decimals << " places";
}

// The listing's rounding to tenths of a second agrees with llround's: on halves of a tenth and
// the doubles beside them, random angles, and random doubles up to where tenths end.
TEST(Numbers, DegreesMinutesSecondsRoundAsLlround) {
    const auto expected = [](double degrees) {
        const long long tenths = std::llround(std::fabs(degrees) * 36000.0);
        char text[64];
        std::snprintf(text, sizeof text, "%s%lld°%02lld'%02lld.%lld\"",
                      degrees < 0 && tenths ? "-" : "", tenths / 36000, tenths / 600 % 60,
                      tenths % 600 / 10, tenths % 10);
        return std::string(text);
    };
    const auto expectSame = [&](double degrees) {
        if (FormatDms(degrees) != expected(degrees))
            ADD_FAILURE() << expected(degrees) << " written as " << FormatDms(degrees);
    };
    std::mt19937_64 random(72);
    std::uniform_real_distribution<double> angle(-720.0, 720.0);
    for (int i = 0; i < 300000; ++i) {
        const double half = (double(random() % 100000000) + 0.5) / 36000.0;
        for (const double near : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)}) {
            expectSame(near);
            expectSame(-near);
        }
        expectSame(angle(random));
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any) && std::fabs(any) < 1e14)
            expectSame(any);
        if (const double scaled = std::ldexp(double(random() >> 11), -int(random() % 64));
            scaled < 1e14)
            expectSame(scaled);
    }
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
