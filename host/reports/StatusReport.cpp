// What standard error says in every format: the host's warnings about each file, why a file
// was not imported, and with several files how many were.
#include "reports/Reports.h"

#include "kit/Text.h"

namespace mv72::host {

namespace {

std::string Files(int count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

class StatusReport final : public ReportWriter {
public:
    explicit StatusReport(Output& err) : m_err(err) {}
    bool ReadsRecords() const override { return false; }
    bool ReadsConversionTexts() const override { return false; }

    void EndFile(const FileSummary& file) override {
        const std::string path = Utf8(file.path);
        for (const FieldBookWarning& warning : file.warnings) {
            if (warning.said)
                continue;
            m_err << "mv72-host: warning: " << path;
            if (warning.line != 0)
                m_err << ':' << std::to_string(warning.line);
            m_err << ": " << warning.message << '\n';
        }
        if (file.status == FileStatus::Imported) {
            ++m_imported;
        } else {
            ++m_failed;
            if (file.status == FileStatus::CannotOpen)
                m_err << "mv72-host: " << path << ": " << CannotOpenReason(file) << '\n';
            else if (file.status == FileStatus::UnknownFormat)
                m_err << "mv72-host: " << path << ": no field book records found\n";
        }
        m_err.Spill();
    }

    void End() override {
        if (m_imported + m_failed > 1)
            m_err << "mv72-host: " << Files(m_imported) << " imported, " << std::to_string(m_failed)
                  << " failed\n";
    }

private:
    static std::string CannotOpenReason(const FileSummary& file) {
        if (!file.readError.empty())
            return file.readError;
        return file.messages.empty() ? "cannot open" : Utf8(file.messages.front());
    }

    Output& m_err;
    int m_imported = 0;
    int m_failed = 0;
};

} // namespace

std::unique_ptr<ReportWriter> NewStatusReport(Output& err) {
    return std::make_unique<StatusReport>(err);
}

} // namespace mv72::host
