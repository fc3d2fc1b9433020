// Numbers and angles as the readable reports show them.
#pragma once

#include "kit/Text.h" // Exact and Fixed, the numbers beside them

#include <string>

namespace mv72::host {

class TextBuilder;

// Decimal degrees as degrees, minutes and seconds to a tenth: 123°45'30.0".
std::string FormatDms(double degrees);
void PutDms(TextBuilder& out, double degrees);

} // namespace mv72::host
