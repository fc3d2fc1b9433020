#include "receiver/HostImportTarget.h"

#include "converters/HostConverters.h"
#include "kit/Text.h"

#include <array>
#include <utility>

namespace mv72::host {

using namespace std::string_view_literals;

namespace {

// The calls as the trace names them; the value and text operations from their table.
constexpr CallName kGetConverterFactory("GetConverterFactory"),
    kGetAngleConverter("GetAngleConverter"), kGetDistanceConverter("GetDistanceConverter"),
    kAngleConverter("AngleConverter"), kDistanceConverter("DistanceConverter"),
    kBeginFile("BeginFile"), kSetCurrentLine("SetCurrentLine"), kReportError("ReportError"),
    kSetProgress("SetProgress"), kGetExtension("GetExtension"), kSelectPoint("SelectPoint"),
    kBeginStation("BeginStation"), kBeginObservation("BeginObservation");

template <std::size_t... I>
constexpr std::array<CallName, kFieldCount> FieldCalls(std::index_sequence<I...>) {
    return {CallName(kOperations[I].call)...};
}
constexpr std::array<CallName, kFieldCount> kFieldCalls =
    FieldCalls(std::make_index_sequence<kFieldCount>());

} // namespace

HostImportTarget::HostImportTarget(std::vector<ReportWriter*> writers)
    : m_writers(std::move(writers)) {
    for (ReportWriter* writer : m_writers) {
        if (writer->WantsCalls())
            m_tracers.push_back(writer);
        m_keepsRecords = m_keepsRecords || writer->ReadsRecords();
    }
    m_tracing = !m_tracers.empty();
}

// Calls are traced from the first BeginFile on.
bool HostImportTarget::TraceBegin(const CallName& name) {
    if (!m_tracing || !m_fileOpen)
        return false;
    m_calls << name;
    return true;
}

void HostImportTarget::TraceText(std::wstring_view text) {
    m_calls << '"' << text << '"';
}

void HostImportTarget::TraceEnd() {
    m_calls << ')';
    TraceCall();
}

// The calls wait until the writers hear of something else, or until there are many.
void HostImportTarget::TraceCall() {
    m_calls << '\n';
    if (m_calls.Size() >= kCallsWaiting)
        HandOverCalls();
}

void HostImportTarget::HandOverCalls() {
    if (m_calls.Size() == 0)
        return;
    for (ReportWriter* writer : m_tracers)
        writer->Calls(m_calls.View());
    m_calls.Clear();
}

bool HostImportTarget::TraceConverter(bool angle, int unit) {
    if (!TraceBegin(angle ? kAngleConverter : kDistanceConverter))
        return false;
    m_calls << unit << ')';
    return true;
}

Entry* HostImportTarget::Record() {
    return m_entryOpen && m_entry.IsRecord() ? &m_entry : nullptr;
}

Entry& HostImportTarget::OpenEntry() {
    if (!m_entryOpen) {
        m_entryOpen = true;
        m_entry.line = m_line + 1;
        m_entry.kind = EntryKind::Line;
    }
    return m_entry;
}

void HostImportTarget::EndEntry() {
    if (!m_entryOpen)
        return;
    HandOverCalls();
    for (ReportWriter* writer : m_writers)
        writer->WriteEntry(m_entry);
    m_entryOpen = false;
    m_entry.name.Clear();
    for (Slot& slot : m_entry.slots)
        slot.present = false; // keeps the texts' storage for the next entry
    m_entry.refused.clear();
    m_entry.messages.clear();
}

void HostImportTarget::EndFile() {
    if (!m_fileOpen)
        return;
    EndEntry();
    if (onEndFile)
        onEndFile(m_file);
    m_allImported = m_allImported && m_file.status == FileStatus::Imported;
    HandOverCalls();
    for (ReportWriter* writer : m_writers)
        writer->EndFile(m_file);
    m_fileOpen = false;
}

void HostImportTarget::Finish(bool failed) {
    if (failed && m_fileOpen)
        m_file.status = FileStatus::Failed;
    EndFile();
    HandOverCalls();
    for (ReportWriter* writer : m_writers)
        writer->End();
}

Plugin::IConverterFactory* HostImportTarget::GetConverterFactory() {
    FactoryRequested();
    return NewConverterFactory(this);
}

void HostImportTarget::FactoryRequested() {
    if (TraceBegin(kGetConverterFactory))
        TraceEnd();
    m_factoryRequested = true;
}

void HostImportTarget::ConverterRequested(bool angle, int unit, bool given) {
    if (!angle)
        m_distanceLine = m_line;
    if (TraceBegin(angle ? kGetAngleConverter : kGetDistanceConverter)) {
        m_calls << unit << (given ? ")"sv : ") -> null"sv);
        TraceCall();
    }
}

void HostImportTarget::Converted(bool angle, int unit, std::wstring_view text, double value) {
    if (TraceConverter(angle, unit)) {
        m_calls << ".Convert(";
        TraceText(text);
        m_calls << ") -> " << value;
        TraceCall();
    }
    if (!m_keepsRecords)
        return;
    m_lastConversion.pending = true;
    m_lastConversion.angle = angle;
    m_lastConversion.unit = unit;
    m_lastConversion.text.Assign(text);
    m_lastConversion.value = value;
}

void HostImportTarget::Refused(bool angle, int unit, std::wstring_view text) {
    if (TraceConverter(angle, unit)) {
        m_calls << ".Convert(";
        TraceText(text);
        m_calls << ") -> refused";
        TraceCall();
    }
    m_lastConversion.pending = false;
    ++m_refusals;
    if (m_fileOpen)
        OpenEntry().refused.push_back({angle, unit, std::wstring(text)});
}

void HostImportTarget::BeginFile(const wchar_t* path) {
    EndFile();
    m_fileOpen = true;
    m_file = FileSummary();
    m_file.path = path ? path : L"";
    m_line = -1;
    m_lastConversion.pending = false;
    m_factoryRequested = false;
    m_distanceLine = -1;
    m_codes.reset();
    if (TraceBegin(kBeginFile)) {
        TraceText(ViewOf(path));
        TraceEnd();
    }
    if (onBeginFile)
        onBeginFile(m_file);
    HandOverCalls();
    for (ReportWriter* writer : m_writers)
        writer->BeginFile(m_file.path);
}

void HostImportTarget::SetCurrentLine(int line) {
    if (TraceBegin(kSetCurrentLine)) {
        m_calls << line;
        TraceEnd();
    }
    EndEntry();
    m_line = line;
    if (m_fileOpen && line >= 0 && line + 1 > m_file.lines)
        m_file.lines = line + 1;
}

void HostImportTarget::ReportError(const wchar_t* message) {
    if (TraceBegin(kReportError)) {
        TraceText(ViewOf(message));
        TraceEnd();
    }
    if (!m_fileOpen)
        return;
    std::wstring text = message ? message : L"";
    if (m_line >= 0)
        OpenEntry().messages.push_back(std::move(text));
    else
        m_file.messages.push_back(std::move(text));
    // The plug-in reports only two things: a file it could not read, before it asks for
    // converters, and a file in which no line was a record.
    m_file.status = m_factoryRequested ? FileStatus::UnknownFormat : FileStatus::CannotOpen;
}

void HostImportTarget::SetProgress(float percent) {
    if (TraceBegin(kSetProgress)) {
        m_calls << percent;
        TraceEnd();
    }
    if (onProgress && m_fileOpen)
        onProgress(m_file.path, percent);
}

Plugin::IImportTargetExtension* HostImportTarget::GetExtension(int kind) {
    if (TraceBegin(kGetExtension)) {
        m_calls << kind;
        TraceEnd();
    }
    return kind == 1 ? this : nullptr;
}

void HostImportTarget::SelectPoint(const wchar_t* name) {
    if (TraceBegin(kSelectPoint)) {
        TraceText(ViewOf(name));
        TraceEnd();
    }
}

// A record ends where the next begins; what was refused on its line before it began joins it.
void HostImportTarget::Begin(std::wstring_view shown, EntryKind kind) {
    if (TraceBegin(kind == EntryKind::Station ? kBeginStation : kBeginObservation)) {
        TraceText(shown);
        TraceEnd();
    }
    if (!m_fileOpen)
        return;
    if (Record())
        EndEntry();
    Entry& entry = OpenEntry();
    entry.kind = kind;
    if (m_keepsRecords)
        entry.name.Assign(shown);
    ++m_file.records;
    if (kind == EntryKind::Station)
        ++m_file.stations;
}

// The value that arrives right after a successful conversion is that conversion's result
// (divided by 1000 when the field book wrote millimetres).
void HostImportTarget::SetValue(Field field, double value) {
    if (TraceBegin(kFieldCalls[std::size_t(field)])) {
        m_calls << value;
        TraceEnd();
    }
    if (!m_keepsRecords)
        return;
    const bool angle = OperationOf(field).quantity == Quantity::Angle;
    const bool paired = m_lastConversion.pending && m_lastConversion.angle == angle;
    m_lastConversion.pending = false;
    Entry* record = Record();
    // An azimuth value belongs to the azimuth named before it.
    if (!record || (field == Field::Azimuth && !(*record)[Field::AzimuthPoint].present))
        return;
    Slot& slot = (*record)[field];
    slot.present = true;
    slot.value = value;
    slot.readAs = ReadAs::Unknown;
    slot.text.Clear();
    if (paired) {
        // Nothing reads the conversion's text again.
        slot.text.Swap(m_lastConversion.text);
        if (angle) {
            slot.readAs = m_lastConversion.unit == 3   ? ReadAs::Dms
                          : m_lastConversion.unit == 4 ? ReadAs::Gon
                                                       : ReadAs::Degrees;
        } else {
            slot.readAs = DistanceReadAs(value);
        }
    }
}

// The plug-in reads millimetres with the metre converter and divides by 1000, so a delivered
// value that differs from the conversion's result was millimetres. Zero is zero either way;
// then the record code (character 3: 0 millimetres, 1 metres) of the line on which the
// plug-in asked for the converter decides, read from the file. The converter asked for before
// any line reads metres, and so does a file the host cannot read again.
ReadAs HostImportTarget::DistanceReadAs(double delivered) {
    if (m_lastConversion.value != 0)
        return delivered == m_lastConversion.value ? ReadAs::Metres : ReadAs::Millimetres;
    if (!m_codes)
        m_codes.emplace(m_file.path);
    const std::optional<std::string> code = m_codes->CodeOf(m_distanceLine);
    return code && code->size() > 3 && (*code)[3] == '0' ? ReadAs::Millimetres : ReadAs::Metres;
}

void HostImportTarget::SetText(Field field, std::wstring_view shown) {
    if (TraceBegin(kFieldCalls[std::size_t(field)])) {
        TraceText(shown);
        TraceEnd();
    }
    if (Entry* record = Record(); record && m_keepsRecords) {
        Slot& slot = (*record)[field];
        slot.present = true;
        slot.text.Assign(shown);
    }
}

void HostImportTarget::AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) {
    if (TraceBegin(kFieldCalls[std::size_t(Field::AzimuthPoint)])) {
        TraceText(ViewOf(point));
        m_calls << ", ";
        TraceText(ViewOf(azimuthPoint));
        TraceEnd();
    }
    if (Entry* record = Record(); record && m_keepsRecords) {
        Slot& slot = (*record)[Field::AzimuthPoint];
        slot.present = true;
        slot.text.Assign(ViewOf(azimuthPoint));
        (*record)[Field::Azimuth].present = false;
    }
}

} // namespace mv72::host
