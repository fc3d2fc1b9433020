// Numbers and angles as the readable reports show them.
#pragma once

#include "kit/Text.h" // Exact and Fixed, the numbers beside them

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mv72::host {

class TextBuilder;

// Whether Exact writes `value` without a decimal point, which is when it is a whole number: the
// shortest text of any other value needs decimals, since the whole numbers beside it are values
// of their own. For documents that must show a point ("7000.0"), without searching the text.
// Inline: JSON asks it of every value.
inline bool ExactIsWhole(double value) {
    // From 2^52 on every double is whole; below, the conversion cuts the fraction.
    return !(std::fabs(value) < 4503599627370496.0) ||
           double(static_cast<long long>(value)) == value;
}

// A field book's dates as points::ShownDate shows them, when they are eight ASCII digits (the
// form dates come in), found without making wide text: "2024-06-14", or the digits as they are
// when they are no date. Each is remembered: a book holds few dates, each on many lines.
class ShownDates {
public:
    // The date as shown, valid until the next call; nothing for any other text, which is shown
    // as the field book gave it.
    std::optional<std::string_view> Of(std::wstring_view date);

private:
    struct Shown {
        std::uint32_t digits = 0; // as a number, plus one: zero marks a slot not yet used
        char text[10] = {};
        std::uint8_t size = 0;
    };
    static constexpr std::size_t kSlots = 512;
    Shown m_shown[kSlots];
};

// Decimal degrees as degrees, minutes and seconds to a tenth: 123°45'30.0".
std::string FormatDms(double degrees);
void PutDms(TextBuilder& out, double degrees);

} // namespace mv72::host
