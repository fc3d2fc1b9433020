#include "CheckingTarget.h"

#include "Plugin/RefCounted.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

// A breach names the check, and the abort makes libFuzzer keep the input.
#define MV72_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: the plug-in broke a promise: %s\n", __FILE__, __LINE__,   \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace mv72::fuzz {

namespace {

// Delivered texts are fields of a line, and fields are split at '|'.
std::size_t FieldText(const wchar_t* text) {
    MV72_CHECK(text != nullptr);
    MV72_CHECK(std::wcschr(text, L'|') == nullptr);
    return std::wcslen(text);
}

// Counts its owner in `live` while the owner exists.
class Alive {
public:
    explicit Alive(int& live) : m_live(live) { ++m_live; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    ~Alive() { --m_live; }

private:
    int& m_live;
};

// Handed out with the one reference that the caller owns.
template <class Interface> class Converter final : public Plugin::CRefCountedImpl<Interface, 0> {
public:
    explicit Converter(int& live) : m_alive(live) { this->AddRef(); }
    bool Convert(const wchar_t* text, double& value) override {
        FieldText(text);
        MV72_CHECK(value == 0.0); // preset by the caller
        wchar_t* end = nullptr;
        const double read = std::wcstod(text, &end);
        if (*text == L'\0' || *end != L'\0' || !std::isfinite(read))
            return false;
        value = read;
        return true;
    }

private:
    Alive m_alive;
};

class Factory final : public Plugin::CRefCountedImpl<Plugin::IConverterFactory, 0> {
public:
    explicit Factory(int& live) : m_live(live), m_alive(live) { AddRef(); }
    Plugin::IAngleConverter* GetAngleConverter(int unit) override {
        MV72_CHECK(unit == 1 || unit == 3 || unit == 4);
        return new Converter<Plugin::IAngleConverter>(m_live);
    }
    Plugin::IDistanceConverter* GetDistanceConverter(int unit) override {
        MV72_CHECK(unit == 0);
        return new Converter<Plugin::IDistanceConverter>(m_live);
    }

private:
    int& m_live;
    Alive m_alive;
};

} // namespace

void CheckingTarget::CheckFinished() const {
    MV72_CHECK(m_state == State::kFailed || m_progress == 100.0f);
    MV72_CHECK(m_live == 0);
}

Plugin::IConverterFactory* CheckingTarget::GetConverterFactory() {
    MV72_CHECK(m_state == State::kBegun);
    m_state = State::kLines;
    return new Factory(m_live);
}

void CheckingTarget::BeginFile(const wchar_t* path) {
    MV72_CHECK(m_state == State::kNotBegun);
    MV72_CHECK(path != nullptr && path == m_path);
    m_state = State::kBegun;
}

void CheckingTarget::SetCurrentLine(int line) {
    MV72_CHECK(m_state == State::kLines);
    if (line == -1) {
        MV72_CHECK(m_progress == 100.0f);
        m_state = State::kWholeFile;
        return;
    }
    MV72_CHECK(line == m_line + 1);
    m_line = line;
}

// Message 101 comes right after BeginFile, message 102 about the whole file; nothing follows.
void CheckingTarget::ReportError(const wchar_t* message) {
    MV72_CHECK(message != nullptr);
    MV72_CHECK(m_state == State::kBegun || m_state == State::kWholeFile);
    m_state = State::kFailed;
}

void CheckingTarget::SetProgress(float percent) {
    MV72_CHECK(m_state == State::kLines);
    MV72_CHECK(m_line >= 0 || percent == 100.0f);
    MV72_CHECK(percent > 0.0f && percent <= 100.0f && percent >= m_progress);
    m_progress = percent;
}

Plugin::IImportTargetExtension* CheckingTarget::GetExtension(int kind) {
    OnLine();
    MV72_CHECK(kind == 1);
    return this;
}

void CheckingTarget::AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) {
    const std::size_t length = Text(point);
    // The azimuth's point is the point's name and a suffix.
    MV72_CHECK(Text(azimuthPoint) > length && std::wcsncmp(point, azimuthPoint, length) == 0);
}

// Year, month and day from fixed places: the year may be cut short by the tail's end.
void CheckingTarget::SetDate(const wchar_t* date) {
    const std::size_t length = Text(date);
    MV72_CHECK(length >= 4 && length <= 8);
}

void CheckingTarget::OnLine() const {
    MV72_CHECK(m_state == State::kLines && m_line >= 0);
}

std::size_t CheckingTarget::Text(const wchar_t* text) const {
    OnLine();
    return FieldText(text);
}

void CheckingTarget::Value(double value) const {
    OnLine();
    MV72_CHECK(std::isfinite(value));
}

} // namespace mv72::fuzz
