// Numbers in the readable listing.
#include "reports/Formatting.h"
#include "kit/TextBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace mv72::host {

namespace {

constexpr int kMaxDecimals = 17;

char* PutTwoDigits(char* at, long long n) {
    *at++ = char('0' + n / 10);
    *at++ = char('0' + n % 10);
    return at;
}

// `value` rounded to `decimals` places by scaling it to a whole number, which is exact unless
// the scaled value lies too close to a half for the scaling's rounding error: then false.
// Listings hold millions of values, and this is many times faster than formatting in general.
bool PutFixedQuickly(TextBuilder& out, double value, int decimals) {
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals >= int(std::size(kScales)))
        return false;
    // Below 1e12 the scaled value is off by less than 2^-53 of it, about 1e-4.
    const double scaled = std::fabs(value) * kScales[decimals];
    if (!(scaled < 1e12))
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact
    if (std::fabs(fraction - 0.5) < 1e-3)
        return false;
    const auto n = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
    char digits[24];
    const char* const end = std::to_chars(digits, std::end(digits), n).ptr;
    const std::size_t count = std::size_t(end - digits);
    const auto places = std::size_t(decimals);
    // A sign, the digits (or "0." and leading zeros) and a point.
    char* at = out.Room(sizeof digits + places + 3);
    if (n != 0 && std::signbit(value))
        *at++ = '-';       // no "-0.000"
    if (count <= places) { // 0.00x
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, places - count, '0');
        at = std::copy(std::cbegin(digits), end, at);
    } else {
        at = std::copy(std::cbegin(digits), end - places, at);
        if (places > 0) {
            *at++ = '.';
            at = std::copy(end - places, end, at);
        }
    }
    out.Advance(at);
    return true;
}

} // namespace

void PutFixed(TextBuilder& out, double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (std::isfinite(value) && PutFixedQuickly(out, value, decimals))
        return;
    // Sign, every digit of the largest double before the point, the point, the decimals.
    char buffer[1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + kMaxDecimals];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        out.PutNumber(value);
        return;
    }
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    // No "-0.000".
    const bool negativeZero =
        text[0] == '-' && text.find_first_not_of("-0.") == std::string_view::npos;
    out.Put(negativeZero ? text.substr(1) : text);
}

std::string Fixed(double value, int decimals) {
    TextBuilder out;
    PutFixed(out, value, decimals);
    return std::string(out.View());
}

void PutDms(TextBuilder& out, double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) >= 1e14) {
        out.PutNumber(degrees); // beyond whole tenths of a second
        out.Put("°");
        return;
    }
    const long long tenths = std::llround(std::fabs(degrees) * 36000.0);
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
