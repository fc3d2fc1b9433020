// Arbitrary text through the reference host's converters: the first byte picks the converter
// (distance 0, angle 1, 3 or 4), the rest is UTF-8 text. A converter accepts exactly the texts
// of its documented form, gives a finite value, and reports what it did; the value is checked
// against a reading of the same text made here another way.
#include "converters/HostConverters.h"
#include "kit/Text.h"

#include "Plugin/RefPtr.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

namespace {

// A decimal number read by the C library: nullopt when out of range.
std::optional<double> Strtod(const std::string& text) {
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE)
        return std::nullopt;
    return value;
}

// What a text should give, or nullopt for a text to refuse; `unsure` when the text has the
// form but lies beyond what a double holds, where either answer is right.
std::optional<double> Expected(int unit, const std::string& text, bool& unsure) {
    static const std::regex decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+))");
    // Degrees (at most nine digits), then packed minutes and seconds or dotted ones.
    static const std::regex packed(R"(([+-]?)([0-9]{1,9})(\.([0-9]*))?)");
    static const std::regex dotted(R"(([+-]?)([0-9]{1,9})\.([0-9]{1,2})\.([0-9]+\.?[0-9]*))");
    std::smatch match;
    if (unit != 3) {
        if (!std::regex_match(text, decimal))
            return std::nullopt;
        const std::optional<double> value = Strtod(text);
        unsure = !value;
        return value ? std::optional<double>(unit == 4 ? *value * 0.9 : *value) : std::nullopt;
    }
    double minutes = 0;
    std::string seconds = "0";
    if (std::regex_match(text, match, dotted)) {
        minutes = std::stod(match[3]);
        seconds = match[4];
    } else if (std::regex_match(text, match, packed)) {
        std::string digits = match[4];
        digits.resize(std::max<std::size_t>(digits.size(), 4), '0');
        minutes = std::stod(digits.substr(0, 2));
        seconds = digits.substr(2, 2) + "." + digits.substr(4);
    } else {
        return std::nullopt;
    }
    const std::optional<double> s = Strtod(seconds);
    if (!s) {
        unsure = true;
        return std::nullopt;
    }
    if (minutes >= 60 || *s >= 60)
        return std::nullopt;
    const double value = std::stod(match[2]) + minutes / 60.0 + *s / 3600.0;
    return match[1] == "-" ? -value : value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr int kUnits[] = {0, 1, 3, 4};
    const int unit = size > 0 ? kUnits[data[0] % 4] : 0;
    const std::string utf8 = size > 1 ? std::string(data + 1, data + size) : std::string();
    const std::wstring text = mv72::host::Wide(utf8).c_str(); // the converter sees up to a NUL

    // Counts the events that name this unit and this text.
    struct Watcher final : mv72::host::ConversionWatcher {
        int unit;
        const std::wstring& text;
        int converted = 0, refused = 0;
        Watcher(int u, const std::wstring& t) : unit(u), text(t) {}
        void Converted(bool angle, int u, std::wstring_view t, double) override {
            converted += angle == (unit != 0) && u == unit && t == text;
        }
        void Refused(bool angle, int u, std::wstring_view t) override {
            refused += angle == (unit != 0) && u == unit && t == text;
        }
    } watcher(unit, text);
    auto factory =
        Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(mv72::host::NewConverterFactory(&watcher));
    double value = 0.0;
    bool accepted;
    if (unit == 0) {
        auto converter =
            Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(factory->GetDistanceConverter(0));
        accepted = converter->Convert(text.c_str(), value);
    } else {
        auto converter =
            Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(factory->GetAngleConverter(unit));
        accepted = converter->Convert(text.c_str(), value);
    }
    if (watcher.converted + watcher.refused != 1 || accepted != (watcher.converted == 1))
        std::abort();
    if (accepted && !std::isfinite(value))
        std::abort();

    std::string ascii;
    for (wchar_t c : text)
        ascii += c > 0 && c < 0x80 ? char(c) : '\x80'; // the form is ASCII only
    bool unsure = false;
    const std::optional<double> expected = Expected(unit, ascii, unsure);
    if (!unsure && (accepted != expected.has_value() || (accepted && value != *expected)))
        std::abort();
    return 0;
}
