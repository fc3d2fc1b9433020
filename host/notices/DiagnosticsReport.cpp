// Each file's summary and messages on standard error, for formats whose document holds only
// data; refusals and line messages as their entries end.
#include "notices/NoticeReports.h"

#include "kit/TextBuilder.h"
#include "wording/Wording.h"

namespace mv72::host {

namespace {

// Each file's summary and messages; refusals and line messages as their entries end.
class DiagnosticsReport final : public ReportWriter {
public:
    DiagnosticsReport(Output& out, bool refusals) : m_out(out), m_refusals(refusals) {}
    bool ReadsRecords() const override { return false; }
    bool ReadsConversionTexts() const override { return false; }

    void BeginFile(const std::wstring& path) override {
        m_path.clear();
        AppendShown(m_path, path);
    }

    void WriteEntry(const Entry& entry) override {
        if (entry.messages.empty() && (entry.refused.empty() || !m_refusals))
            return;
        const std::string where = m_path + ": line " + std::to_string(entry.line) + ": ";
        m_text.Clear();
        PutNotes(m_text, entry, where + "refused ", where + "message: ", m_refusals);
        m_text.AppendTo(m_out.Buffer());
        m_out.Spill();
    }

    void EndFile(const FileSummary& file) override {
        std::string& out = m_out.Buffer();
        out += m_path + ": " + StatusName(file.status) + ", " + Counts(file) + "\n";
        for (const std::wstring& message : file.messages) {
            out += "  message: ";
            AppendShown(out, message);
            out += '\n';
        }
        m_out.Spill();
    }

private:
    Output& m_out;
    bool m_refusals;
    std::string m_path;
    TextBuilder m_text;
};

} // namespace

std::unique_ptr<ReportWriter> NewDiagnosticsReport(Output& out, bool refusals) {
    return std::make_unique<DiagnosticsReport>(out, refusals);
}

} // namespace mv72::host
