// The reference host's converters: which texts each unit accepts, and what they make of them.
#include "converters/HostConverters.h"

#include "Plugin/RefPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace mv72::host {
namespace {

struct Case {
    int unit; // angle units 1, 3, 4; 0 for distances
    const wchar_t* text;
    std::optional<double> expected; // nullopt: refused
};

class Converters : public ::testing::TestWithParam<Case> {};

struct RefusalLog final : ConversionWatcher {
    std::vector<std::wstring> refused;
    void Refused(bool, int, std::wstring_view text) override { refused.emplace_back(text); }
};

TEST_P(Converters, Text) {
    const Case& c = GetParam();
    RefusalLog log;
    auto factory = Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(NewConverterFactory(&log));
    double value = 0.0;
    bool converted;
    if (c.unit == 0) {
        auto converter =
            Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(factory->GetDistanceConverter(0));
        converted = converter->Convert(c.text, value);
    } else {
        auto converter =
            Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(factory->GetAngleConverter(c.unit));
        converted = converter->Convert(c.text, value);
    }
    ASSERT_EQ(converted, c.expected.has_value());
    if (converted)
        EXPECT_DOUBLE_EQ(value, *c.expected);
    else
        EXPECT_EQ(log.refused, std::vector<std::wstring>{c.text});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Converters,
    ::testing::Values(
        // Metres and decimal degrees: sign, digits, decimal point, nothing else.
        Case{0, L"1.5", 1.5}, Case{0, L"-3", -3.0}, Case{0, L"+2.", 2.0}, Case{0, L".25", 0.25},
        Case{0, L"0", 0.0}, Case{0, L"", std::nullopt}, Case{0, L"-", std::nullopt},
        Case{0, L".", std::nullopt}, Case{0, L"1.5m", std::nullopt}, Case{0, L"1e3", std::nullopt},
        Case{0, L"nan", std::nullopt}, Case{0, L"inf", std::nullopt}, Case{0, L"1,5", std::nullopt},
        Case{0, L" 1", std::nullopt}, Case{0, L"1.2.3", std::nullopt},
        Case{0, L"--1", std::nullopt},
        // Around the longest text read without the heap, and far beyond it.
        Case{0, L"0000000000000000000000000000.125", 0.125},
        Case{0, L"-00000000000000000000000000000.125", -0.125},
        Case{0, L"00000000000000000000000000000.125", 0.125},
        Case{0, L"00000000000000000000000000000.12x", std::nullopt},
        Case{0, L"1000000000000000000000000000000000000000000000000000000000000000.5", 1e63},
        Case{1, L"359.5959", 359.5959}, Case{1, L"-10.25", -10.25}, Case{1, L"12x", std::nullopt},
        // Degrees-minutes-seconds, packed and dotted.
        Case{3, L"123.4530", 123.0 + 45 / 60.0 + 30 / 3600.0},
        Case{3, L"123.45.30", 123.0 + 45 / 60.0 + 30 / 3600.0}, Case{3, L"10.3", 10.5},
        Case{3, L"10", 10.0}, Case{3, L"10.", 10.0}, Case{3, L"0.00015", 1.5 / 3600.0},
        Case{3, L"0.000015", 0.15 / 3600.0}, Case{3, L"-0.3000", -0.5},
        Case{3, L"45.30.5", 45.5 + 5 / 3600.0}, Case{3, L"45.30.5.5", 45.5 + 5.5 / 3600.0},
        // Packed seconds with more decimals than the stack holds.
        Case{3, L"1.0030000000000000000000000000000000000000000000000001", 1 + 30 / 3600.0},
        Case{3, L"10.6000", std::nullopt}, Case{3, L"10.0060", std::nullopt},
        Case{3, L"10.60.00", std::nullopt}, Case{3, L"10.00.60", std::nullopt},
        Case{3, L"10.123.00", std::nullopt}, Case{3, L"10.05'20", std::nullopt},
        Case{3, L"10..5", std::nullopt}, Case{3, L".5", std::nullopt}, Case{3, L"", std::nullopt},
        Case{3, L"1e2", std::nullopt},
        // Gon: 400 to the circle.
        Case{4, L"100", 90.0}, Case{4, L"400", 360.0}, Case{4, L"250.5", 225.45},
        Case{4, L"100g", std::nullopt}));

// Decimals are read as the C++ library's correctly rounded reading reads them, whatever
// their shape: random texts of up to 24 digits with a point anywhere, many near the limits
// of an exact reading (2^53, 22 decimals).
TEST(DecimalReading, AgreesWithTheLibrarysReadingOfEveryShape) {
    std::mt19937_64 random(20261215);
    std::string narrow;
    for (int round = 0; round < 1000000; ++round) {
        const std::size_t digits = 1 + random() % (round % 2 ? 24 : 17);
        narrow.clear();
        for (std::size_t i = 0; i < digits; ++i)
            narrow += char('0' + random() % 10);
        if (round % 5 == 0)
            narrow.replace(0, std::min<std::size_t>(narrow.size(), 16), "9007199254740993", 0,
                           std::min<std::size_t>(narrow.size(), 16)); // about 2^53
        if (random() % 4 != 0)
            narrow.insert(random() % (narrow.size() + 1), 1, '.');
        double expected = 0;
        std::from_chars(narrow.data(), narrow.data() + narrow.size(), expected);
        const std::wstring wide(narrow.begin(), narrow.end());
        const std::optional<double> read = ParseDecimal(wide);
        ASSERT_TRUE(read) << narrow;
        ASSERT_EQ(std::memcmp(&*read, &expected, sizeof expected), 0) << narrow;
    }
}

TEST(ConverterFactory, UnknownUnitsGiveNoConverter) {
    auto factory = Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(NewConverterFactory());
    EXPECT_EQ(factory->GetAngleConverter(2), nullptr);
    EXPECT_EQ(factory->GetDistanceConverter(1), nullptr);
}

} // namespace
} // namespace mv72::host
