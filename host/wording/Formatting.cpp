// Numbers in the readable listing.
#include "wording/Formatting.h"
#include "kit/TextBuilder.h"

#include <algorithm>
#include <cmath>

namespace mv72::host {

namespace {

char* PutTwoDigits(char* at, long long n) {
    *at++ = char('0' + n / 10);
    *at++ = char('0' + n % 10);
    return at;
}

} // namespace

void PutDms(TextBuilder& out, double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) >= 1e14) {
        out.PutExact(degrees); // beyond whole tenths of a second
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
