#include "converters/HostConverters.h"

#include "Plugin/RefCounted.h"
#include "Plugin/RefPtr.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <charconv>
#include <cmath>

namespace mv72::host {

namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Splits an optional sign off; false for a negative value.
bool TakeSign(std::wstring_view& text) {
    if (!text.empty() && (text[0] == L'+' || text[0] == L'-')) {
        const bool negative = text[0] == L'-';
        text.remove_prefix(1);
        return !negative;
    }
    return true;
}

// Room for a number's characters narrowed to bytes: nearly every value fits the stack, a
// longer one goes to the heap.
class NarrowText {
public:
    explicit NarrowText(std::size_t size) {
        if (size > sizeof m_short)
            m_long.resize(size);
        m_text = size > sizeof m_short ? m_long.data() : m_short;
    }
    NarrowText(const NarrowText&) = delete; // points into itself
    NarrowText& operator=(const NarrowText&) = delete;
    char* Get() { return m_text; }

private:
    char m_short[32];
    std::string m_long;
    char* m_text;
};

// Reads narrowed digits with at most one point with from_chars, so that every platform
// rounds alike.
inline std::optional<double> ReadNarrow(const char* begin, const char* end) {
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Powers of ten that a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits with at most one decimal point and at least one digit, wide or narrowed.
template <class Char> std::optional<double> ParseUnsigned(std::basic_string_view<Char> text) {
    std::uint64_t mantissa = 0;
    std::size_t digits = 0, decimals = 0;
    bool point = false;
    for (const Char c : text) {
        if (IsDigit(wchar_t(c))) {
            mantissa = mantissa * 10 + unsigned(c - Char('0')); // used only while it cannot wrap
            ++digits;
            decimals += point;
        } else if (c == Char('.') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // A field book's numbers have a few digits: both they and the power of ten are exact
    // doubles, so one division rounds as from_chars does, where arithmetic is in double.
    if (FLT_EVAL_METHOD == 0 && digits <= 19 && mantissa <= (std::uint64_t(1) << 53) &&
        decimals < std::size(kExactTens))
        return double(mantissa) / kExactTens[decimals];
    NarrowText narrow(text.size());
    char* const out = narrow.Get();
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = char(text[i]);
    return ReadNarrow(out, out + text.size());
}

std::optional<unsigned> ParseDigits(std::wstring_view text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    unsigned value = 0;
    for (wchar_t c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + unsigned(c - L'0');
    }
    return value;
}

template <class Interface> class Converter final : public Plugin::CRefCountedImpl<Interface, 0> {
public:
    Converter(ConversionWatcher* watcher, bool angle, int unit)
        : m_watcher(watcher), m_angle(angle), m_unit(unit) {}

    bool Convert(const wchar_t* text, double& value) override {
        const std::wstring_view input = text ? text : L"";
        const std::optional<double> parsed =
            m_angle ? ParseAngle(AngleUnit(m_unit), input) : ParseDecimal(input);
        if (!parsed) {
            if (m_watcher)
                m_watcher->Refused(m_angle, m_unit, input);
            return false;
        }
        value = *parsed;
        if (m_watcher)
            m_watcher->Converted(m_angle, m_unit, input, value);
        return true;
    }

private:
    ConversionWatcher* m_watcher;
    bool m_angle;
    int m_unit;
};

class Factory final : public Plugin::CRefCountedImpl<Plugin::IConverterFactory, 0> {
public:
    explicit Factory(ConversionWatcher* watcher) : m_watcher(watcher) {}

    Plugin::IAngleConverter* GetAngleConverter(int unit) override {
        const bool known = unit == 1 || unit == 3 || unit == 4;
        return Handout(known ? &m_angles[unit == 1 ? 0 : unit == 3 ? 1 : 2] : nullptr, true, unit);
    }

    Plugin::IDistanceConverter* GetDistanceConverter(int unit) override {
        return Handout(unit == 0 ? &m_metres : nullptr, false, unit);
    }

private:
    // A plug-in asks for a converter with nearly every record; each unit's converter is made
    // once and handed out again, another reference each time.
    template <class T> T* Handout(Plugin::RefPtr<T>* made, bool angle, int unit) {
        if (m_watcher)
            m_watcher->ConverterRequested(angle, unit, made != nullptr);
        if (!made)
            return nullptr;
        if (!*made)
            *made = Plugin::RefPtr<T>::Share(new Converter<T>(m_watcher, angle, unit));
        return Plugin::RefPtr<T>::Share(made->Get()).Detach();
    }
    ConversionWatcher* m_watcher;
    Plugin::RefPtr<Plugin::IAngleConverter> m_angles[3]; // units 1, 3 and 4
    Plugin::RefPtr<Plugin::IDistanceConverter> m_metres;
};

} // namespace

std::optional<double> ParseDecimal(std::wstring_view text) {
    std::wstring_view rest = text;
    const bool positive = TakeSign(rest);
    const std::optional<double> value = ParseUnsigned(rest);
    if (!value)
        return std::nullopt;
    return positive ? *value : -*value;
}

std::optional<double> ParseDms(std::wstring_view text) {
    std::wstring_view rest = text;
    const bool positive = TakeSign(rest);
    // std::find rather than find, which some runtimes search one character at a time.
    const std::size_t first = std::size_t(std::find(rest.begin(), rest.end(), L'.') - rest.begin());
    const std::optional<unsigned> degrees = ParseDigits(rest.substr(0, first));
    if (!degrees)
        return std::nullopt;

    unsigned minutes = 0;
    double seconds = 0;
    if (first != rest.size()) {
        const std::wstring_view after = rest.substr(first + 1);
        const std::size_t second =
            std::size_t(std::find(after.begin(), after.end(), L'.') - after.begin());
        if (second == after.size()) {
            // Packed: two digits of minutes, two of seconds, then decimals of the seconds;
            // missing digits are zeros. The seconds are read as the text "SS.ddd" would be.
            if (std::find_if_not(after.begin(), after.end(), IsDigit) != after.end())
                return std::nullopt;
            char head[4] = {'0', '0', '0', '0'};
            for (std::size_t i = 0; i < after.size() && i < 4; ++i)
                head[i] = char(after[i]);
            minutes = unsigned(head[0] - '0') * 10 + unsigned(head[1] - '0');
            NarrowText secondsText(after.size() < 4 ? 2 : after.size() + 1);
            char* const begin = secondsText.Get();
            char* at = std::copy(head + 2, head + 4, begin);
            if (after.size() > 4) {
                *at++ = '.';
                for (wchar_t c : after.substr(4))
                    *at++ = char(c);
            }
            seconds = *ParseUnsigned(std::string_view(begin, std::size_t(at - begin)));
        } else {
            // Dotted: minutes, then seconds with optional decimals.
            const std::optional<unsigned> m = ParseDigits(after.substr(0, second));
            const std::wstring_view secondsText = after.substr(second + 1);
            if (!m || after.substr(0, second).size() > 2 || secondsText.empty() ||
                !IsDigit(secondsText[0]))
                return std::nullopt;
            const std::optional<double> s = ParseUnsigned(secondsText);
            if (!s)
                return std::nullopt;
            minutes = *m;
            seconds = *s;
        }
    }
    if (minutes >= 60 || seconds >= 60)
        return std::nullopt;
    const double value = *degrees + minutes / 60.0 + seconds / 3600.0;
    return positive ? value : -value;
}

std::optional<double> ParseAngle(AngleUnit unit, std::wstring_view text) {
    switch (unit) {
    case AngleUnit::Degrees:
        return ParseDecimal(text);
    case AngleUnit::Dms:
        return ParseDms(text);
    case AngleUnit::Gon: {
        const std::optional<double> gon = ParseDecimal(text);
        return gon ? std::optional<double>(*gon * 0.9) : std::nullopt;
    }
    }
    return std::nullopt;
}

void ConversionWatcher::Converted(bool, int, std::wstring_view, double) {}
void ConversionWatcher::Refused(bool, int, std::wstring_view) {}
void ConversionWatcher::ConverterRequested(bool, int, bool) {}

Plugin::IConverterFactory* NewConverterFactory(ConversionWatcher* watcher) {
    auto* factory = new Factory(watcher);
    factory->AddRef();
    return factory;
}

} // namespace mv72::host
