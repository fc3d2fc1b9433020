/*
 * Records what the plug-in does with the host's objects. Every target operation appends
 * "Name(argument)" to calls and throws afterwards when its name equals throwOn.
 * GetConverterFactory makes a new factory sharing the target's ConverterLog, and each converter
 * the factory makes shares it too. Factories and converters start with one reference, log every
 * Release, and delete themselves at zero, lowering live, so tests can see leaks and call order.
 */
#include "Recorder.h"

#include "kit/Text.h"

#include <cmath>
#include <cwchar>
#include <stdexcept>

namespace mv72::test {

template <class Interface>
bool RecordingConverter<Interface>::Convert(const wchar_t* text, double& value) {
    m_log->events.push_back("Convert " + m_name + " " + Utf8(text));
    // Checked before parsing, so a listed text is refused even when it is a valid number.
    if (m_log->rejected.count(text))
        return false;
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(text, &end);
    // The whole text must be consumed: "12.5" gives 12.5, "12.5m" stops at 'm' and fails, empty
    // text fails, and "inf" parses but fails isfinite. On failure value is left unchanged.
    if (*text == L'\0' || *end != L'\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Explicit instantiations, because Convert is defined here rather than in the header.
template class RecordingConverter<Plugin::IAngleConverter>;
template class RecordingConverter<Plugin::IDistanceConverter>;

bool RecordingFactory::Release() {
    // Logged on every Release, not only the last, so the events show each reference dropped.
    m_log->events.push_back("Release factory");
    if (--m_count != 0)
        return false;
    --m_log->live;
    delete this;
    return true;
}

Plugin::IAngleConverter* RecordingFactory::GetAngleConverter(int unit) {
    m_log->events.push_back("GetAngleConverter(" + std::to_string(unit) + ")");
    if (m_log->nullAngleConverters)
        return nullptr;
    // Named by kind and unit, e.g. unit 3 gives "a3", the name its Convert and Release events
    // carry; the caller owns its single reference.
    return new RecordingConverter<Plugin::IAngleConverter>(m_log, "a" + std::to_string(unit));
}

Plugin::IDistanceConverter* RecordingFactory::GetDistanceConverter(int unit) {
    m_log->events.push_back("GetDistanceConverter(" + std::to_string(unit) + ")");
    if (m_log->nullDistanceConverters)
        return nullptr;
    return new RecordingConverter<Plugin::IDistanceConverter>(m_log, "d" + std::to_string(unit));
}

RecordingTarget::RecordingTarget() = default;

std::vector<std::string> RecordingTarget::Data() const {
    std::vector<std::string> data;
    for (const std::string& call : calls) {
        // rfind at position 0 is a prefix test; GetConverterFactory is recorded without
        // parentheses, so it is compared whole.
        if (call.rfind("SetCurrentLine", 0) == 0 || call.rfind("SetProgress", 0) == 0 ||
            call.rfind("BeginFile", 0) == 0 || call == "GetConverterFactory")
            continue;
        data.push_back(call);
    }
    return data;
}

void RecordingTarget::Record(const std::string& name, const std::string& argument) {
    // The call is recorded before any throw, so the failing operation still appears in calls.
    calls.push_back(name + "(" + argument + ")");
    if (name == throwOn)
        throw std::runtime_error("host failure in " + name);
}

Plugin::IConverterFactory* RecordingTarget::GetConverterFactory() {
    calls.push_back("GetConverterFactory");
    if (throwOn == "GetConverterFactory")
        throw std::runtime_error("host failure in GetConverterFactory");
    // Each call makes a separate factory; all of them share the same converters log, and the
    // caller owns its one reference.
    return noFactory ? nullptr : new RecordingFactory(converters);
}

void RecordingTarget::BeginFile(const wchar_t* path) {
    Record("BeginFile", Utf8(path));
}
void RecordingTarget::SetCurrentLine(int line) {
    Record("SetCurrentLine", std::to_string(line));
}
void RecordingTarget::ReportError(const wchar_t* message) {
    Record("ReportError", Utf8(message));
}
void RecordingTarget::SetProgress(float percent) {
    Record("SetProgress", Number(percent));
}

Plugin::IImportTargetExtension* RecordingTarget::GetExtension(int kind) {
    Record("GetExtension", std::to_string(kind));
    // The extension is this same object, so its calls land in the same calls list.
    return noExtension ? nullptr : this;
}

void RecordingTarget::SelectPoint(const wchar_t* name) {
    Record("SelectPoint", Utf8(name));
}
void RecordingTarget::SetX(double value) {
    Record("SetX", Number(value));
}
void RecordingTarget::SetY(double value) {
    Record("SetY", Number(value));
}
void RecordingTarget::SetZ(double value) {
    Record("SetZ", Number(value));
}
void RecordingTarget::AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) {
    Record("AddAzimuth", Utf8(point) + ", " + Utf8(azimuthPoint));
}
void RecordingTarget::SetAzimuth(double value) {
    Record("SetAzimuth", Number(value));
}
void RecordingTarget::SetPointCode(const wchar_t* code) {
    Record("SetPointCode", Utf8(code));
}
void RecordingTarget::BeginStation(const wchar_t* name) {
    Record("BeginStation", Utf8(name));
}
void RecordingTarget::SetDate(const wchar_t* date) {
    Record("SetDate", Utf8(date));
}
void RecordingTarget::SetInstrumentHeight(double value) {
    Record("SetInstrumentHeight", Number(value));
}
void RecordingTarget::BeginObservation(const wchar_t* name) {
    Record("BeginObservation", Utf8(name));
}
void RecordingTarget::SetVerticalAngle(double value) {
    Record("SetVerticalAngle", Number(value));
}
void RecordingTarget::SetHorizontalAngle(double value) {
    Record("SetHorizontalAngle", Number(value));
}
void RecordingTarget::SetTargetHeight(double value) {
    Record("SetTargetHeight", Number(value));
}
void RecordingTarget::SetSlopeDistance(double value) {
    Record("SetSlopeDistance", Number(value));
}
void RecordingTarget::SetHeightDifference(double value) {
    Record("SetHeightDifference", Number(value));
}
void RecordingTarget::SetHorizontalDistance(double value) {
    Record("SetHorizontalDistance", Number(value));
}
void RecordingTarget::SetNote(const wchar_t* note) {
    Record("SetNote", Utf8(note));
}

} // namespace mv72::test
