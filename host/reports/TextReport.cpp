// The readable listing: per file, its stations in order with their observations, each with
// what was refused on its line, then the file's messages and counts.
#include "Reports.h"

#include "Text.h"
#include "Wording.h"

#include <algorithm>

namespace mv72::host {

namespace {

void AppendValue(std::string& out, const Slot& v, bool angle) {
    if (!angle) {
        AppendFixed(out, v.value, 3);
        out += " m";
        if (v.readAs == ReadAs::Millimetres) {
            out += "  (";
            AppendShown(out, v.text);
            out += " mm)";
        }
        return;
    }
    if (v.readAs == ReadAs::Dms) {
        AppendDms(out, v.value);
        out += " = ";
    } else if (v.readAs == ReadAs::Gon) {
        AppendShown(out, v.text);
        out += " gon = ";
    }
    AppendFixed(out, v.value, 6);
    out += "°";
}

void AppendDate(std::string& out, const std::wstring& date) {
    if (date.size() != 8 ||
        !std::all_of(date.begin(), date.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        AppendQuoted(out, date);
        return;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 4 || i == 6)
            out += '-';
        out += char(date[i]);
    }
}

class TextReport final : public ReportWriter {
public:
    TextReport(Output& out, const ImportSettings& settings) : m_out(out) {
        m_out << "settings: code start position " << std::to_string(settings.codeStartPos)
              << ", mode " << std::to_string(settings.mode) << " ("
              << (settings.mode == 1 ? "vertical angle and slope distance"
                                     : "height difference and horizontal distance")
              << ")\n";
    }

    void BeginFile(const std::wstring& path) override {
        AppendShown(m_out.Buffer(), path);
        m_out << '\n';
        m_inStation = false;
    }

    void WriteEntry(const Entry& entry) override {
        if (entry.IsRecord())
            WriteRecord(entry);
        else
            WriteLine(entry);
        m_out.Spill();
    }

    void EndFile(const FileSummary& file) override {
        std::string& out = m_out.Buffer();
        for (const std::wstring& message : file.messages) {
            out += "  message: ";
            AppendShown(out, message);
            out += '\n';
        }
        if (file.status == FileStatus::CannotOpen)
            out += "  not imported\n";
        else if (file.status == FileStatus::Failed)
            out += "  import failed; until then " + Counts(file) + "\n";
        else
            out += "  " + Counts(file) + "\n";
        out += '\n';
        m_out.Spill();
    }

private:
    void WriteRecord(const Entry& record) {
        std::string& out = m_out.Buffer();
        if (record.kind == EntryKind::Station)
            m_inStation = true;
        const char* indent = record.kind == EntryKind::Station || !m_inStation ? "  " : "    ";
        out += indent;
        out += record.kind == EntryKind::Station ? "Station " : "Observation ";
        AppendShown(out, record.name);
        out += "  (line ";
        out += std::to_string(record.line);
        out += ")\n";
        const std::string inner = std::string(indent) + "  ";
        for (std::size_t i = 0; i < kMeasuredCount; ++i) {
            const Slot& slot = record.slots[i];
            if (!slot.present)
                continue;
            const std::string_view label = kOperations[i].label;
            out += inner;
            out += label;
            out.append(label.size() < 20 ? 20 - label.size() : 0, ' ');
            AppendValue(out, slot, kOperations[i].quantity == Quantity::Angle);
            out += '\n';
        }
        if (const Slot& point = record[Field::AzimuthPoint]; point.present) {
            out += inner;
            out += OperationOf(Field::AzimuthPoint).label;
            out += ' ';
            AppendShown(out, point.text);
            out += ": ";
            if (const Slot& azimuth = record[Field::Azimuth]; azimuth.present)
                AppendValue(out, azimuth, true);
            else
                out += "(no value)";
            out += '\n';
        }
        for (const Field field : {Field::Code, Field::Date, Field::Note}) {
            const Slot& slot = record[field];
            if (!slot.present)
                continue;
            out += inner;
            out += OperationOf(field).label;
            out += "  ";
            if (field == Field::Date)
                AppendDate(out, slot.text);
            else
                AppendQuoted(out, slot.text);
            out += '\n';
        }
        if (!record.refused.empty() || !record.messages.empty())
            AppendNotes(out, record, inner + "refused ", inner + "message: ");
    }

    // Something refused or reported on a line that began no record.
    void WriteLine(const Entry& line) {
        const std::string where = " on line " + std::to_string(line.line) + ": ";
        AppendNotes(m_out.Buffer(), line, "  refused" + where, "  message" + where);
    }

    Output& m_out;
    bool m_inStation = false;
};

// Each file's summary and messages; refusals and line messages as their entries end.
class DiagnosticsReport final : public ReportWriter {
public:
    DiagnosticsReport(Output& out, bool refusals) : m_out(out), m_refusals(refusals) {}

    void BeginFile(const std::wstring& path) override {
        m_path.clear();
        AppendShown(m_path, path);
    }

    void WriteEntry(const Entry& entry) override {
        if (entry.messages.empty() && (entry.refused.empty() || !m_refusals))
            return;
        const std::string where = m_path + ": line " + std::to_string(entry.line) + ": ";
        AppendNotes(m_out.Buffer(), entry, where + "refused ", where + "message: ", m_refusals);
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
};

class TraceReport final : public ReportWriter {
public:
    explicit TraceReport(Output& out) : m_out(out) {}
    bool WantsCalls() const override { return true; }
    void Calls(std::string_view lines) override {
        m_out << lines;
        m_out.Spill();
    }

private:
    Output& m_out;
};

} // namespace

std::unique_ptr<ReportWriter> NewTextReport(Output& out, const ImportSettings& settings) {
    return std::make_unique<TextReport>(out, settings);
}

std::unique_ptr<ReportWriter> NewDiagnosticsReport(Output& out, bool refusals) {
    return std::make_unique<DiagnosticsReport>(out, refusals);
}

std::unique_ptr<ReportWriter> NewTraceReport(Output& out) {
    return std::make_unique<TraceReport>(out);
}

} // namespace mv72::host
