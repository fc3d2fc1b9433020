// What standard error says in every format: the host's warnings about each file, why a file
// was not imported, and with several files how many were.
#include "notices/NoticeReports.h"

#include "kit/Text.h"
#include "model/Counted.h"
#include "notices/WarningLines.h"

namespace mv72::host {

namespace {

// Counts the imported and failed files across the run, and hands each file's warnings to the
// shared WarningLines, which formats them.
class StatusReport final : public ReportWriter {
public:
    StatusReport(Output& err, WarningLines& warnings) : m_err(err), m_warnings(warnings) {}
    // It reads neither records nor conversion texts, so on its own it lets the target keep
    // neither.
    bool ReadsRecords() const override { return false; }
    bool ReadsConversionTexts() const override { return false; }

    void BeginFile(const std::wstring& path) override { m_warnings.BeginFile(Utf8(path)); }

    void WriteWarning(const FieldBookWarning& warning) override { m_warnings.Warn(warning); }

    void EndFile(const FileSummary& file) override {
        const std::string path = Utf8(file.path);
        // Warnings end first, so a file's held-back counts come before the reason it failed.
        m_warnings.EndFile();
        if (file.status == FileStatus::Imported) {
            ++m_imported;
        } else {
            // Every status but Imported counts as failed; only CannotOpen and UnknownFormat also
            // print a reason.
            ++m_failed;
            if (file.status == FileStatus::CannotOpen)
                m_err << "mv72-host: " << path << ": " << CannotOpenReason(file) << '\n';
            else if (file.status == FileStatus::UnknownFormat)
                m_err << "mv72-host: " << path << ": no field book records found\n";
        }
        m_err.Spill();
    }

    void End() override {
        // A total appears only when the run saw two files or more, e.g. 3 imported and 1 failed.
        if (m_imported + m_failed > 1)
            m_err << "mv72-host: " << Counted(m_imported, "file") << " imported, "
                  << std::to_string(m_failed) << " failed\n";
    }

private:
    // Prefers the read error, then the file's first message, then a fixed "cannot open".
    static std::string CannotOpenReason(const FileSummary& file) {
        if (!file.readError.empty())
            return file.readError;
        return file.messages.empty() ? "cannot open" : Utf8(file.messages.front());
    }

    Output& m_err;
    WarningLines& m_warnings;
    int m_imported = 0;
    int m_failed = 0;
};

} // namespace

std::unique_ptr<ReportWriter> NewStatusReport(Output& err, WarningLines& warnings) {
    return std::make_unique<StatusReport>(err, warnings);
}

} // namespace mv72::host
