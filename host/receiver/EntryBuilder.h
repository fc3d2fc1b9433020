// The reference host's import target, behind the relay: gathers what the plug-in delivers for
// one line into an entry, pairs each value with the text its converter read, and hands every
// complete entry and each file's summary to the report writers.
#pragma once

#include "model/CallSink.h"
#include "model/Entry.h"
#include "model/InputWatcher.h"
#include "model/ReportWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host {

class EntryBuilder final : public CallSink {
public:
    // `input`, when given, reads each file's bytes along with the import.
    explicit EntryBuilder(std::vector<ReportWriter*> writers, InputWatcher* input = nullptr);

    // Called with the file's path and percent done on every progress report.
    std::function<void(const std::wstring& path, float percent)> onProgress;
    // Called as each file begins, before the reports hear of it: may name the file otherwise.
    std::function<void(FileSummary& file)> onBeginFile;

    // Ends the last file and every report. After a failure of the plug-in the file it was
    // importing is reported as failed, with what it delivered until then.
    void Finish(bool failed);

    // The file being imported, or null before the first.
    const std::wstring* CurrentPath() const { return m_fileOpen ? &m_file.path : nullptr; }
    bool AllImported() const { return m_notImported == 0; }
    bool AnyImported() const { return m_imported != 0; }
    // Files that could not be opened, held no record, or were being imported when the plug-in
    // failed.
    std::uint64_t NotImported() const { return m_notImported; }
    // Values the converters refused, in all files.
    std::uint64_t Refusals() const { return m_refusals; }
    // Whether any writer shows the texts the converters read for values.
    bool ReadsConversionTexts() const { return m_keepsConversionTexts; }

    void BeginFile(std::wstring_view path) override;
    void SetCurrentLine(int line) override;
    void ReportError(std::wstring_view message) override;
    void SetProgress(float percent) override;
    void GetExtension(int) override {}
    void SelectPoint(std::wstring_view) override {}
    void Begin(EntryKind kind, std::wstring_view name) override;
    void SetValue(Field field, double value) override;
    void SetText(Field field, std::wstring_view text) override;
    void AddAzimuth(std::wstring_view point, std::wstring_view azimuthPoint) override;
    void FactoryRequested() override;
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

    Entry* Record();
    Entry& OpenEntry();
    void EndEntry();
    void EndFile();
    ReadAs DistanceReadAs(double delivered) const;

    std::vector<ReportWriter*> m_writers;
    InputWatcher* m_input;
    // Whether any writer reads the records' names, values and texts.
    bool m_keepsRecords = false;
    bool m_keepsConversionTexts = false;

    bool m_fileOpen = false;
    FileSummary m_file;
    bool m_entryOpen = false;
    Entry m_entry;
    int m_line = -1;
    bool m_factoryRequested = false;
    std::uint64_t m_imported = 0;
    std::uint64_t m_notImported = 0;
    Conversion m_lastConversion;
    std::uint64_t m_refusals = 0;
    // Character 3 of the record code of the line on which the plug-in last asked for a distance
    // converter ('1', metres, before any line).
    char m_distanceUnit = '1';
};

} // namespace mv72::host
