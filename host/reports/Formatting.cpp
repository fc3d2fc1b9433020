// Numbers in the readable listing.
#include "Reports.h"

#include "Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace mv72::host {

namespace {

void AppendTwoDigits(std::string& out, long long n) {
    out += char('0' + n / 10);
    out += char('0' + n % 10);
}

// `value` rounded to `decimals` places by scaling it to a whole number, which is exact unless
// the scaled value lies too close to a half for the scaling's rounding error: then false.
// Listings hold millions of values, and this is many times faster than formatting in general.
bool AppendFixedQuickly(std::string& out, double value, int decimals) {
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
    char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    std::size_t count = std::size_t(end - digits);
    if (n != 0 && std::signbit(value))
        out += '-';                       // no "-0.000"
    if (count <= std::size_t(decimals)) { // 0.00x
        out += "0.";
        out.append(std::size_t(decimals) - count, '0');
        out.append(digits, count);
        return true;
    }
    out.append(digits, count - std::size_t(decimals));
    if (decimals > 0) {
        out += '.';
        out.append(end - decimals, std::size_t(decimals));
    }
    return true;
}

} // namespace

void AppendFixed(std::string& out, double value, int decimals) {
    constexpr int kMaxDecimals = 17;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (std::isfinite(value) && AppendFixedQuickly(out, value, decimals))
        return;
    // Sign, every digit of the largest double before the point, the point, the decimals.
    char buffer[1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + kMaxDecimals];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        AppendNumber(out, value);
        return;
    }
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    // No "-0.000".
    const bool negativeZero =
        text[0] == '-' && text.find_first_not_of("-0.") == std::string_view::npos;
    out += negativeZero ? text.substr(1) : text;
}

std::string Fixed(double value, int decimals) {
    std::string out;
    AppendFixed(out, value, decimals);
    return out;
}

void AppendDms(std::string& out, double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) >= 1e14) {
        AppendNumber(out, degrees); // beyond whole tenths of a second
        out += "°";
        return;
    }
    const long long tenths = std::llround(std::fabs(degrees) * 36000.0);
    const long long d = tenths / 36000, m = tenths / 600 % 60, s10 = tenths % 600;
    if (degrees < 0 && tenths)
        out += '-';
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, d).ptr);
    out += "°";
    AppendTwoDigits(out, m);
    out += '\'';
    AppendTwoDigits(out, s10 / 10);
    out += '.';
    out += char('0' + s10 % 10);
    out += '"';
}

std::string FormatDms(double degrees) {
    std::string out;
    AppendDms(out, degrees);
    return out;
}

} // namespace mv72::host
