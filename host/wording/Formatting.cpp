// Numbers in the readable listing.
#include "wording/Formatting.h"
#include "kit/TextBuilder.h"
#include "points/FieldDate.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace mv72::host {

namespace {

// As std::llround for 0 <= x < 2^62, without the call into the C library: a double's fraction,
// x less its whole part, is exact.
long long RoundHalfUp(double x) {
    const auto whole = static_cast<long long>(x);
    return whole + (x - double(whole) >= 0.5 ? 1 : 0);
}

char* PutTwoDigits(char* at, long long n) {
    *at++ = char('0' + n / 10);
    *at++ = char('0' + n % 10);
    return at;
}

} // namespace

std::optional<std::string_view> ShownDates::Of(std::wstring_view date) {
    char digits[8];
    if (date.size() != std::size(digits))
        return std::nullopt;
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < date.size(); ++i) {
        if (date[i] < L'0' || date[i] > L'9')
            return std::nullopt;
        digits[i] = char(date[i]);
        number = number * 10 + std::uint32_t(date[i] - L'0');
    }
    Shown& shown = m_shown[number % kSlots];
    if (shown.digits != number + 1) {
        const std::string_view text(digits, std::size(digits));
        const std::optional<std::string> iso = points::IsoDate(text);
        const std::string_view written = iso ? std::string_view(*iso) : text;
        if (written.size() > std::size(shown.text))
            throw std::logic_error("a date longer than its room");
        std::copy(written.begin(), written.end(), shown.text);
        shown.size = std::uint8_t(written.size());
        shown.digits = number + 1;
    }
    return std::string_view(shown.text, shown.size);
}

void PutDms(TextBuilder& out, double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) >= 1e14) {
        out.PutExact(degrees); // beyond whole tenths of a second
        out.Put("°");
        return;
    }
    const long long tenths = RoundHalfUp(std::fabs(degrees) * 36000.0); // below 3.6e18
    const long long d = tenths / 36000, m = tenths / 600 % 60, s10 = tenths % 600;
    if (degrees < 0 && tenths)
        out.Put('-');
    out.PutInt(d);
    constexpr std::string_view kDegree = "°";
    // The degree sign, minutes, the minute sign, seconds to a tenth and the second sign.
    char* at = out.Room(kDegree.size() + 8);
    at = std::copy(kDegree.begin(), kDegree.end(), at);
    at = PutTwoDigits(at, m);
    *at++ = '\'';
    at = PutTwoDigits(at, s10 / 10);
    *at++ = '.';
    *at++ = char('0' + s10 % 10);
    *at++ = '"';
    out.Advance(at);
}

std::string FormatDms(double degrees) {
    TextBuilder out;
    PutDms(out, degrees);
    return std::string(out.View());
}

} // namespace mv72::host
