// The reference host's import target: gathers what the plug-in delivers for one line into an
// entry, pairs each value with the text its converter read, and hands every complete entry,
// each file's summary and (when wanted) every call to the report writers.
#pragma once

#include "reports/CallLines.h"
#include "converters/HostConverters.h"
#include "model/Entry.h"
#include "model/Operations.h"
#include "receiver/RecordCodes.h"
#include "model/ReportWriter.h"

#include "Plugin/ImportTarget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host {

// The plug-in may pass null for an empty text.
inline std::wstring_view ViewOf(const wchar_t* text) {
    return text ? std::wstring_view(text) : std::wstring_view();
}

class HostImportTarget final : public Plugin::IImportTarget,
                               public Plugin::IImportTargetExtension,
                               public ConversionWatcher {
public:
    explicit HostImportTarget(std::vector<ReportWriter*> writers);

    // Called with the file's path and percent done on every progress report.
    std::function<void(const std::wstring& path, float percent)> onProgress;
    // Called as each file begins, before the reports hear of it: may name the file otherwise
    // and add what the host found in it.
    std::function<void(FileSummary& file)> onBeginFile;
    // Called as each file ends, before the reports hear of it: may add what the host found.
    std::function<void(FileSummary& file)> onEndFile;

    // Ends the last file and every report. After a failure of the plug-in the file it was
    // importing is reported as failed, with what it delivered until then.
    void Finish(bool failed);

    // The file being imported, or null before the first.
    const std::wstring* CurrentPath() const { return m_fileOpen ? &m_file.path : nullptr; }
    bool AllImported() const { return m_allImported; }
    // Values the converters refused, in all files.
    std::uint64_t Refusals() const { return m_refusals; }

    Plugin::IConverterFactory* GetConverterFactory() override;
    void BeginFile(const wchar_t* path) override;
    void SetCurrentLine(int line) override;
    void ReportError(const wchar_t* message) override;
    void SetProgress(float percent) override;
    Plugin::IImportTargetExtension* GetExtension(int kind) override;
    void SelectPoint(const wchar_t* name) override;
    void SetX(double value) override { SetValue(Field::X, value); }
    void SetY(double value) override { SetValue(Field::Y, value); }
    void SetZ(double value) override { SetValue(Field::Z, value); }
    void AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) override;
    void SetAzimuth(double value) override { SetValue(Field::Azimuth, value); }
    void SetPointCode(const wchar_t* code) override { SetText(Field::Code, ViewOf(code)); }
    void BeginStation(const wchar_t* name) override { Begin(ViewOf(name), EntryKind::Station); }
    void SetDate(const wchar_t* date) override { SetText(Field::Date, ViewOf(date)); }
    void SetInstrumentHeight(double value) override { SetValue(Field::InstrumentHeight, value); }
    void BeginObservation(const wchar_t* name) override {
        Begin(ViewOf(name), EntryKind::Observation);
    }
    void SetVerticalAngle(double value) override { SetValue(Field::VerticalAngle, value); }
    void SetHorizontalAngle(double value) override { SetValue(Field::HorizontalAngle, value); }
    void SetTargetHeight(double value) override { SetValue(Field::TargetHeight, value); }
    void SetSlopeDistance(double value) override { SetValue(Field::SlopeDistance, value); }
    void SetHeightDifference(double value) override { SetValue(Field::HeightDifference, value); }
    void SetHorizontalDistance(double value) override {
        SetValue(Field::HorizontalDistance, value);
    }
    void SetNote(const wchar_t* note) override { SetText(Field::Note, ViewOf(note)); }

    // The operations above by table entry, and what the converters report; a relay that takes
    // the plug-in's calls on another thread replays them through these.
    void Begin(std::wstring_view name, EntryKind kind);
    void SetValue(Field field, double value);
    void SetText(Field field, std::wstring_view text);
    // The plug-in asked for the converter factory.
    void FactoryRequested();
    void ConverterRequested(bool angle, int unit, bool given) override;
    void Converted(bool angle, int unit, std::wstring_view text, double value) override;
    void Refused(bool angle, int unit, std::wstring_view text) override;

private:
    // The last text a converter read, waiting for the value it becomes.
    struct Conversion {
        bool pending = false;
        bool angle = false;
        int unit = 0;
        EntryText text;
        double value = 0;
    };

    // Starts a traced call: "Name(" in m_calls, or false when nobody traces.
    bool TraceBegin(const CallName& name);
    void TraceText(std::wstring_view text);
    void TraceEnd();
    // Ends the call's line in m_calls.
    void TraceCall();
    // Hands the calls waiting in m_calls to the writers that trace, before the writers hear
    // of anything else.
    void HandOverCalls();
    // "AngleConverter(3)" or "DistanceConverter(0)" in m_calls, or false when nobody traces.
    bool TraceConverter(bool angle, int unit);
    Entry* Record();
    Entry& OpenEntry();
    void EndEntry();
    void EndFile();
    ReadAs DistanceReadAs(double delivered);

    std::vector<ReportWriter*> m_writers;
    // The writers that want every call.
    std::vector<ReportWriter*> m_tracers;
    bool m_tracing = false;
    // Whether any writer reads the records' names, values and texts.
    bool m_keepsRecords = false;
    // Traced calls not yet handed over.
    CallLines m_calls;
    static constexpr std::size_t kCallsWaiting = std::size_t(1) << 16;

    bool m_fileOpen = false;
    FileSummary m_file;
    bool m_entryOpen = false;
    Entry m_entry;
    int m_line = -1;
    bool m_factoryRequested = false;
    bool m_allImported = true;
    Conversion m_lastConversion;
    std::uint64_t m_refusals = 0;
    // The line on which the plug-in last asked for a distance converter (-1: before any).
    int m_distanceLine = -1;
    std::optional<RecordCodes> m_codes;
};

} // namespace mv72::host
