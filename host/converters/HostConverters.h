// The host's converters: angle units 1 (decimal degrees), 3 (degrees-minutes-seconds, packed
// 123.4530 or dotted 123.45.30) and 4 (gon); distance unit 0 (metres). Angles come out in
// decimal degrees, distances in metres.
#pragma once

#include "Plugin/ImportTarget.h"

#include <optional>
#include <string>
#include <string_view>

namespace mv72::host {

enum class AngleUnit { Degrees = 1, Dms = 3, Gon = 4 };

// A text that is all of one number: optional sign, digits, optional decimal point. Only ASCII.
std::optional<double> ParseDecimal(std::wstring_view text);

// Degrees-minutes-seconds to decimal degrees; minutes and seconds below 60.
std::optional<double> ParseDms(std::wstring_view text);

std::optional<double> ParseAngle(AngleUnit unit, std::wstring_view text);

// Hears what the converters do, on the thread that calls them; every call is optional.
class ConversionWatcher {
public:
    // A text read as a number (in degrees or metres).
    virtual void Converted(bool angle, int unit, std::wstring_view text, double value);
    // A text refused.
    virtual void Refused(bool angle, int unit, std::wstring_view text);
    // A converter asked of the factory; `given` is false for a unit it does not know.
    virtual void ConverterRequested(bool angle, int unit, bool given);

protected:
    ~ConversionWatcher() = default;
};

// Makes a factory with one reference, which the caller owns (the plug-in adopts it). The
// watcher, when there is one, must outlive every call on the factory and its converters.
Plugin::IConverterFactory* NewConverterFactory(ConversionWatcher* watcher = nullptr);

} // namespace mv72::host
