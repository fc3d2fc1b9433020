// One row per record (and per line on which a value was refused without a record), with the
// columns of the operations table; metres and decimal degrees. Each row names the station it
// belongs to. A refused value's text is in the `refused` column as the readable listing words
// it, e.g. `refused "12x45" (distance, metres)`: the converter is told only the text and its
// kind, not the field it is for.
#include "wording/CsvFields.h"
#include "reports/FormatContext.h"
#include "kit/Text.h"
#include "wording/Formatting.h"
#include "wording/Piece.h"
#include "wording/Wording.h"

namespace mv72::host {

namespace {

class CsvReport final : public ReportWriter {
public:
    bool ReadsConversionTexts() const override { return false; }
    CsvReport(Output& out, const CsvStyle& style) : m_out(out), m_fields(style) {
        std::string& header = m_out.Buffer();
        AppendStart(header, style);
        header += "file";
        for (const char* column : {"line", "kind", "station", "name"})
            (header += style.delimiter) += column;
        for (const Operation& operation : kOperations)
            (header += style.delimiter) += operation.key;
        (header += style.delimiter) += "refused\n";
        for (const EntryKind kind : {EntryKind::Station, EntryKind::Observation, EntryKind::Line})
            m_kinds[std::size_t(kind)] =
                Piece(style.delimiter + std::string(KindName(kind)) + style.delimiter);
    }

    void BeginFile(const std::wstring& path) override {
        m_path.Clear();
        m_fields.PutField(m_path, path);
        m_station.Clear();
    }

    void WriteEntry(const Entry& entry) override {
        if (entry.kind == EntryKind::Station) {
            m_station.Clear();
            m_fields.PutField(m_station, entry.name);
        }
        if (!entry.IsRecord() && entry.refused.empty())
            return;
        const char delimiter = m_fields.Style().delimiter;
        TextBuilder& out = m_row;
        out.Clear();
        out.Put(m_path.View());
        out.Put(delimiter);
        out.PutInt(entry.line);
        m_kinds[std::size_t(entry.kind)].PutTo(out);
        if (entry.IsRecord())
            out.Put(m_station.View());
        out.Put(delimiter);
        m_fields.PutField(out, entry.name);
        for (const Operation& operation : kOperations) {
            out.Put(delimiter);
            const Slot& slot = entry[operation.field];
            if (!slot.present)
                continue;
            if (operation.field == Field::Date)
                PutDate(out, slot.text.View());
            else if (operation.quantity == Quantity::Text)
                m_fields.PutField(out, slot.text);
            else
                m_fields.PutExact(out, slot.value);
        }
        out.Put(delimiter);
        if (!entry.refused.empty())
            PutRefused(out, entry.refused);
        out.Put('\n');
        out.AppendTo(m_out.Buffer());
        m_out.Spill();
    }

private:
    void PutDate(TextBuilder& out, std::wstring_view date) {
        if (const auto shown = m_dates.Of(date))
            m_fields.PutField(out, *shown);
        else
            m_fields.PutField(out, date);
    }

    void PutRefused(TextBuilder& out, const std::vector<Refusal>& refused) {
        m_scratch.Clear();
        for (const Refusal& r : refused) {
            if (m_scratch.Size() != 0)
                m_scratch.Put("; ");
            m_scratch.Put("refused \"");
            m_fields.PutText(m_scratch, r.text);
            m_scratch.Put("\" (");
            m_scratch.Put(ConverterName(r.angle, r.unit));
            m_scratch.Put(')');
        }
        m_fields.PutField(out, m_scratch.View());
    }

    Output& m_out;
    const CsvFields m_fields;
    Piece m_kinds[3];      // each kind's column between its delimiters
    TextBuilder m_path;    // the file's path, as a field
    TextBuilder m_station; // the current station's name, as a field
    TextBuilder m_row;
    TextBuilder m_scratch;
    ShownDates m_dates;
};

} // namespace

std::unique_ptr<ReportWriter> NewCsvReport(const FormatContext& context) {
    return std::make_unique<CsvReport>(context.out, context.style);
}

} // namespace mv72::host
