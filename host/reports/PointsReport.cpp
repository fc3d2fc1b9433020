// The point list: one delimited row per record that has coordinates (both X and Y), written as
// soon as the record is complete. The field book's X is the northing, Y the easting, Z the
// elevation.
#include "reports/CsvFields.h"
#include "reports/Formats.h"

namespace mv72::host {

namespace {

class PointsReport final : public ReportWriter {
public:
    bool ReadsConversionTexts() const override { return false; }
    PointsReport(Output& out, const CsvStyle& style) : m_out(out), m_fields(style) {
        std::string& header = m_out.Buffer();
        AppendStart(header, style);
        for (const char* column : {"name", "northing", "easting", "elevation", "code"})
            (header += column) += style.delimiter;
        header += "note\n";
    }

    void WriteEntry(const Entry& entry) override {
        if (!entry.IsRecord() || !entry[Field::X].present || !entry[Field::Y].present)
            return;
        TextBuilder& out = m_row;
        out.Clear();
        m_fields.PutField(out, entry.name);
        for (Field field : {Field::X, Field::Y, Field::Z}) {
            out.Put(m_fields.Style().delimiter);
            if (entry[field].present)
                m_fields.PutNumber(out, entry[field].value);
        }
        for (Field field : {Field::Code, Field::Note}) {
            out.Put(m_fields.Style().delimiter);
            if (entry[field].present)
                m_fields.PutField(out, entry[field].text);
        }
        out.Put('\n');
        out.AppendTo(m_out.Buffer());
        m_out.Spill();
    }

private:
    Output& m_out;
    const CsvFields m_fields;
    TextBuilder m_row;
};

} // namespace

std::unique_ptr<ReportWriter> NewPointsReport(const FormatContext& context) {
    return std::make_unique<PointsReport>(context.out, context.style);
}

} // namespace mv72::host
