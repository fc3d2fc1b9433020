#include "HostConverters.h"

#include "Plugin/RefCounted.h"
#include "Plugin/RefPtr.h"

#include <charconv>
#include <cmath>
#include <memory>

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

// Digits with at most one decimal point and at least one digit; read with from_chars so that
// every platform rounds alike.
std::optional<double> ParseUnsigned(std::wstring_view text) {
    // Nearly every value fits the stack; a longer one goes to the heap.
    char shortText[32];
    std::string longText;
    if (text.size() > sizeof shortText)
        longText.resize(text.size());
    char* const narrow = text.size() <= sizeof shortText ? shortText : longText.data();
    bool point = false, digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsDigit(c)) {
            digit = true;
        } else if (c == L'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
        narrow[i] = char(c);
    }
    if (!digit)
        return std::nullopt;
    double value = 0;
    const char* const end = narrow + text.size();
    const auto result = std::from_chars(narrow, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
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
    Converter(std::shared_ptr<const ConversionEvents> events, bool angle, int unit)
        : m_events(std::move(events)), m_angle(angle), m_unit(unit) {}

    bool Convert(const wchar_t* text, double& value) override {
        const std::wstring_view input = text ? text : L"";
        const std::optional<double> parsed =
            m_angle ? ParseAngle(AngleUnit(m_unit), input) : ParseDecimal(input);
        if (!parsed) {
            if (m_events->refused)
                m_events->refused(m_angle, m_unit, input);
            return false;
        }
        value = *parsed;
        if (m_events->converted)
            m_events->converted(m_angle, m_unit, input, value);
        return true;
    }

private:
    std::shared_ptr<const ConversionEvents> m_events;
    bool m_angle;
    int m_unit;
};

class Factory final : public Plugin::CRefCountedImpl<Plugin::IConverterFactory, 0> {
public:
    explicit Factory(ConversionEvents events)
        : m_events(std::make_shared<const ConversionEvents>(std::move(events))) {}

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
        if (m_events->requested)
            m_events->requested(angle, unit, made != nullptr);
        if (!made)
            return nullptr;
        if (!*made)
            *made = Plugin::RefPtr<T>::Share(new Converter<T>(m_events, angle, unit));
        return Plugin::RefPtr<T>::Share(made->Get()).Detach();
    }
    std::shared_ptr<const ConversionEvents> m_events;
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
    const std::size_t first = rest.find(L'.');
    const std::optional<unsigned> degrees = ParseDigits(rest.substr(0, first));
    if (!degrees)
        return std::nullopt;

    unsigned minutes = 0;
    double seconds = 0;
    if (first != std::wstring_view::npos) {
        const std::wstring_view after = rest.substr(first + 1);
        const std::size_t second = after.find(L'.');
        if (second == std::wstring_view::npos) {
            // Packed: two digits of minutes, two of seconds, then decimals of the seconds.
            for (wchar_t c : after)
                if (!IsDigit(c))
                    return std::nullopt;
            std::wstring digits(after);
            if (digits.size() < 4)
                digits.append(4 - digits.size(), L'0');
            minutes = unsigned(digits[0] - L'0') * 10 + unsigned(digits[1] - L'0');
            std::wstring secondsText = digits.substr(2, 2);
            if (digits.size() > 4)
                secondsText += L"." + digits.substr(4);
            seconds = *ParseUnsigned(secondsText);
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

Plugin::IConverterFactory* NewConverterFactory(ConversionEvents events) {
    auto* factory = new Factory(std::move(events));
    factory->AddRef();
    return factory;
}

} // namespace mv72::host
