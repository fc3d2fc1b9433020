#include "trace/TraceReport.h"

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

// Lines wait in the report until this many bytes are there, then are copied to the output's
// buffer. Copies this short stay in the C library's vector loop; longer ones switch to a string
// move, which costs an instruction a byte.
constexpr std::size_t kWaiting = std::size_t(1) << 11;

} // namespace

void TraceReport::End() {
    if (m_calls.Size() == 0)
        return;
    m_out << m_calls.View();
    m_calls.Clear();
    m_out.Spill();
}

bool TraceReport::Start(const CallName& name) {
    if (!m_begun)
        return false;
    m_calls << name;
    return true;
}

void TraceReport::Quoted(std::wstring_view text) {
    m_calls.PutQuoted(text);
}

void TraceReport::Close() {
    m_calls << ")\n"sv; // one piece: most lines end so
    HandOver();
}

void TraceReport::EndLine() {
    m_calls << '\n';
    HandOver();
}

void TraceReport::HandOver() {
    if (m_calls.Size() >= kWaiting)
        End();
}

bool TraceReport::Converter(bool angle, int unit) {
    if (!Start(angle ? kAngleConverter : kDistanceConverter))
        return false;
    m_calls << unit;
    return true;
}

void TraceReport::BeginFile(std::wstring_view path) {
    m_begun = true; // calls are traced from the first file on
    Start(kBeginFile);
    if (shownPath)
        Quoted(shownPath(path));
    else
        Quoted(path);
    Close();
}

void TraceReport::SetCurrentLine(int line) {
    if (Start(kSetCurrentLine)) {
        m_calls << line;
        Close();
    }
}

void TraceReport::ReportError(std::wstring_view message) {
    if (Start(kReportError)) {
        Quoted(message);
        Close();
    }
}

void TraceReport::SetProgress(float percent) {
    if (Start(kSetProgress)) {
        m_calls << percent;
        Close();
    }
}

void TraceReport::GetExtension(int kind) {
    if (Start(kGetExtension)) {
        m_calls << kind;
        Close();
    }
}

void TraceReport::SelectPoint(std::wstring_view name) {
    if (Start(kSelectPoint)) {
        Quoted(name);
        Close();
    }
}

void TraceReport::Begin(EntryKind kind, std::wstring_view name) {
    if (Start(kind == EntryKind::Station ? kBeginStation : kBeginObservation)) {
        Quoted(name);
        Close();
    }
}

void TraceReport::SetValue(Field field, double value) {
    if (Start(kFieldCalls[std::size_t(field)])) {
        m_calls << value;
        Close();
    }
}

void TraceReport::SetText(Field field, std::wstring_view text) {
    if (Start(kFieldCalls[std::size_t(field)])) {
        Quoted(text);
        Close();
    }
}

void TraceReport::AddAzimuth(std::wstring_view point, std::wstring_view azimuthPoint) {
    if (Start(kFieldCalls[std::size_t(Field::AzimuthPoint)])) {
        Quoted(point);
        m_calls << ", ";
        Quoted(azimuthPoint);
        Close();
    }
}

void TraceReport::FactoryRequested() {
    if (Start(kGetConverterFactory))
        Close();
}

void TraceReport::ConverterRequested(bool angle, int unit, bool given) {
    if (Start(angle ? kGetAngleConverter : kGetDistanceConverter)) {
        m_calls << unit << (given ? ")"sv : ") -> null"sv);
        EndLine();
    }
}

void TraceReport::Converted(bool angle, int unit, std::wstring_view text, double value) {
    if (Converter(angle, unit)) {
        m_calls << ").Convert(";
        Quoted(text);
        m_calls << ") -> " << value;
        EndLine();
    }
}

void TraceReport::Refused(bool angle, int unit, std::wstring_view text) {
    if (Converter(angle, unit)) {
        m_calls << ").Convert(";
        Quoted(text);
        m_calls << ") -> refused";
        EndLine();
    }
}

} // namespace mv72::host
