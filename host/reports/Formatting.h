// Numbers and angles as the readable reports show them.
#pragma once

#include <string>

namespace mv72::host {

class TextBuilder;

// Decimal degrees as degrees, minutes and seconds to a tenth: 123°45'30.0".
std::string FormatDms(double degrees);
void PutDms(TextBuilder& out, double degrees);
// A number with a fixed count of decimals (0 to 17), the same on every platform, for every
// finite value however large.
std::string Fixed(double value, int decimals);
void PutFixed(TextBuilder& out, double value, int decimals);

} // namespace mv72::host
