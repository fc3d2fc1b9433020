#include "HostImportTarget.h"

#include "HostConverters.h"
#include "Text.h"

namespace mv72::host {

namespace {

std::string Quoted(const wchar_t* text) {
    return "\"" + Utf8(text ? text : L"") + "\"";
}

} // namespace

void HostImportTarget::Trace(const std::string& call) {
    if (m_trace && File())
        File()->trace.push_back(call);
}

Record* HostImportTarget::CurrentRecord() {
    FileReport* file = File();
    return file && m_recordOnThisLine && !file->records.empty() ? &file->records.back() : nullptr;
}

Plugin::IConverterFactory* HostImportTarget::GetConverterFactory() {
    Trace("GetConverterFactory()");
    m_factoryRequested = true;
    ConversionEvents events;
    events.converted = [this](bool angle, int unit, const std::wstring& text, double value) {
        m_lastConversion = Conversion{angle, unit, text, value};
    };
    events.refused = [this](bool angle, int unit, const std::wstring& text) {
        m_lastConversion.reset();
        if (FileReport* file = File())
            file->refusals.push_back({m_line + 1, angle, unit, text});
    };
    return NewConverterFactory(std::move(events));
}

void HostImportTarget::BeginFile(const wchar_t* path) {
    m_files.emplace_back();
    m_files.back().path = path ? path : L"";
    m_line = -1;
    m_recordOnThisLine = false;
    m_lastConversion.reset();
    m_factoryRequested = false;
    Trace("BeginFile(" + Quoted(path) + ")");
}

void HostImportTarget::SetCurrentLine(int line) {
    Trace("SetCurrentLine(" + std::to_string(line) + ")");
    m_line = line;
    m_recordOnThisLine = false;
    if (FileReport* file = File(); file && line >= 0 && line + 1 > file->lines)
        file->lines = line + 1;
}

void HostImportTarget::ReportError(const wchar_t* message) {
    Trace("ReportError(" + Quoted(message) + ")");
    FileReport* file = File();
    if (!file)
        return;
    file->messages.push_back({m_line >= 0 ? m_line + 1 : 0, message ? message : L""});
    // The plug-in reports only two things: a file it could not read, before it asks for
    // converters, and a file in which no line was a record.
    file->status = m_factoryRequested ? FileStatus::UnknownFormat : FileStatus::CannotOpen;
}

void HostImportTarget::SetProgress(float percent) {
    Trace("SetProgress(" + Number(percent) + ")");
    if (onProgress && File())
        onProgress(File()->path, percent);
}

Plugin::IImportTargetExtension* HostImportTarget::GetExtension(int kind) {
    Trace("GetExtension(" + std::to_string(kind) + ")");
    return kind == 1 ? this : nullptr;
}

void HostImportTarget::SelectPoint(const wchar_t* name) {
    Trace("SelectPoint(" + Quoted(name) + ")");
}

void HostImportTarget::Begin(const wchar_t* name, bool station) {
    Trace(std::string(station ? "BeginStation(" : "BeginObservation(") + Quoted(name) + ")");
    FileReport* file = File();
    if (!file)
        return;
    Record record;
    record.line = m_line + 1;
    record.station = station;
    record.name = name ? name : L"";
    file->records.push_back(std::move(record));
    m_recordOnThisLine = true;
}

// The value that arrives right after a successful conversion is that conversion's result
// (divided by 1000 when the field book wrote millimetres).
Value HostImportTarget::MakeValue(const std::string& field, bool angle, double value) {
    Value made;
    made.field = field;
    made.angle = angle;
    made.value = value;
    if (m_lastConversion && m_lastConversion->angle == angle) {
        made.text = m_lastConversion->text;
        if (angle) {
            made.readAs = m_lastConversion->unit == 3   ? ReadAs::Dms
                          : m_lastConversion->unit == 4 ? ReadAs::Gon
                                                        : ReadAs::Degrees;
        } else {
            made.readAs = value == m_lastConversion->value ? ReadAs::Metres : ReadAs::Millimetres;
        }
    }
    m_lastConversion.reset();
    return made;
}

void HostImportTarget::AddValue(const char* operation, const char* field, bool angle,
                                double value) {
    Trace(std::string(operation) + "(" + Number(value) + ")");
    const Value made = MakeValue(field, angle, value);
    if (Record* record = CurrentRecord())
        record->values.push_back(made);
}

void HostImportTarget::AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) {
    Trace("AddAzimuth(" + Quoted(point) + ", " + Quoted(azimuthPoint) + ")");
    if (Record* record = CurrentRecord())
        record->azimuth = Azimuth{azimuthPoint ? azimuthPoint : L"", std::nullopt};
}

void HostImportTarget::SetAzimuth(double value) {
    Trace("SetAzimuth(" + Number(value) + ")");
    const Value made = MakeValue("azimuth", true, value);
    if (Record* record = CurrentRecord(); record && record->azimuth)
        record->azimuth->value = made;
}

void HostImportTarget::SetPointCode(const wchar_t* code) {
    Trace("SetPointCode(" + Quoted(code) + ")");
    if (Record* record = CurrentRecord())
        record->code = code ? code : L"";
}

void HostImportTarget::SetDate(const wchar_t* date) {
    Trace("SetDate(" + Quoted(date) + ")");
    if (Record* record = CurrentRecord())
        record->date = date ? date : L"";
}

void HostImportTarget::SetNote(const wchar_t* note) {
    Trace("SetNote(" + Quoted(note) + ")");
    if (Record* record = CurrentRecord())
        record->note = note ? note : L"";
}

} // namespace mv72::host
