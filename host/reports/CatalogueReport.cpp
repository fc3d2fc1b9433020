// The coordinate catalogue: each point once, at the end of its file, in the order its name
// first appears there, with the position a surveyor takes for it (points/Catalogue.h): the given
// one, or the mean of the computed ones that agree. A computed position left out of a mean is
// named on standard error. Names are each file's own, as in LandXML: with several files in one
// document each ends in `@` and the file's number.
#include "kit/Text.h"
#include "points/Catalogue.h"
#include "points/FieldDate.h"
#include "reports/FormatContext.h"
#include "stage/CheckWarnings.h"
#include "wording/CsvFields.h"
#include "wording/Wording.h"

namespace mv72::host {

namespace {

constexpr const char* kColumns[] = {"name", "northing", "easting",   "height", "code",
                                    "date", "source",   "positions", "spread"};

// Metres as the warnings give them: to a tenth of a millimetre.
constexpr int kMetres = 4;

class CatalogueReport final : public SurveyWriter {
public:
    explicit CatalogueReport(const FormatContext& context)
        : m_out(context.out), m_fields(context.style), m_decimals(context.points.decimals),
          m_tolerances(context.points.tolerances), m_catalogue(m_tolerances),
          m_warnings(context.warnings), m_several(context.files > 1),
          m_transformed(context.points.transformation != nullptr) {
        std::string& header = m_out.Buffer();
        AppendStart(header, context.style);
        for (const char* column : kColumns)
            (header += column) +=
                column == kColumns[std::size(kColumns) - 1] ? '\n' : context.style.delimiter;
    }

    bool ReadsConversionTexts() const override { return false; }
    // A point's code and date are read from its entry here: the stage need not encode its
    // texts, the note among them, which the catalogue does not show.
    PointTexts Texts() const override { return PointTexts::None; }

    void BeginFile(const std::wstring& /*path*/) override {
        ++m_file;
        m_catalogue.Clear();
        m_stationCode.clear();
        m_stationDate.clear();
    }

    // A station that a traverse places comes on its backsight without texts: its code and
    // date are its record's, which came before.
    void WritePoint(const Entry& entry, const points::Point& point) override {
        if (point.carried) {
            m_catalogue.Take(point, m_stationCode, m_stationDate);
            return;
        }
        Take(m_code, entry, Field::Code);
        Take(m_pointDate, entry, Field::Date);
        m_catalogue.Take(point, m_code, m_pointDate);
    }

    void WriteEntry(const Entry& entry) override {
        if (entry.kind != EntryKind::Station)
            return;
        Take(m_stationCode, entry, Field::Code);
        Take(m_stationDate, entry, Field::Date);
    }

    void EndFile(const FileSummary& /*file*/) override {
        m_catalogue.ForEachLeftOut([this](const points::Catalogue::LeftOut& left) { Warn(left); });
        for (std::size_t i = 0; i < m_catalogue.Size(); ++i)
            Row(m_catalogue.At(i));
        m_catalogue.Clear();
    }

private:
    // The entry's text in UTF-8, or nothing where it has none.
    static void Take(std::string& text, const Entry& entry, Field field) {
        text.clear();
        if (entry[field].present)
            AppendUtf8(text, entry[field].text.View());
    }

    void Warn(const points::Catalogue::LeftOut& left) {
        if (!m_warnings)
            return;
        std::string text =
            "point \"" + std::string(left.name) + "\" from station \"" + std::string(left.station) +
            "\" (line " + std::to_string(left.line) + ") lies " + Fixed(left.distance, kMetres) +
            " m from its first computed place (line " + std::to_string(left.firstLine) + ")";
        if (left.dz)
            text += ", ΔH " + Signed(*left.dz, kMetres) + " m";
        text += ", beyond the tolerance of " + Tolerance(m_tolerances.horizontal) + " across and " +
                Tolerance(m_tolerances.vertical) +
                " in height, so the catalogue leaves it out of the point's mean";
        FieldBookWarning warning{FieldBookWarningKind::LeftOut, std::uint64_t(left.line), 0, {}};
        // Names from the field book, shown so that none can change a terminal.
        AppendShown(warning.message, Wide(text));
        m_warnings->Warn(warning);
    }

    void Row(const points::Catalogue::Row& row) {
        TextBuilder& out = m_row;
        const char delimiter = m_fields.Style().delimiter;
        out.Clear();
        if (m_several) {
            m_name.assign(row.name);
            (m_name += '@') += std::to_string(m_file);
            m_fields.PutField(out, std::string_view(m_name));
        } else {
            m_fields.PutField(out, row.name);
        }
        const std::optional<double> values[] = {row.place.x, row.place.y, row.place.z};
        for (const std::optional<double>& value : values) {
            out.Put(delimiter);
            if (!value)
                continue;
            // A given place is written as the field book gave it; a mean, or a northing and
            // easting --to-crs transformed, as computed.
            if (row.given && !(m_transformed && &value != &values[2]))
                m_fields.PutExact(out, *value);
            else
                m_fields.PutFixed(out, *value, m_decimals);
        }
        out.Put(delimiter);
        if (!row.code.empty())
            m_fields.PutField(out, row.code);
        out.Put(delimiter);
        if (!row.date.empty())
            m_fields.PutField(out, std::string_view(m_date = points::ShownDate(row.date)));
        out.Put(delimiter);
        out.Put(row.given ? "given" : "computed");
        out.Put(delimiter);
        out.PutInt(row.positions);
        out.Put(delimiter);
        m_fields.PutFixed(out, row.spread, m_decimals);
        out.Put('\n');
        out.AppendTo(m_out.Buffer());
        m_out.Spill();
    }

    Output& m_out;
    const CsvFields m_fields;
    int m_decimals; // of computed values
    survey::Tolerances m_tolerances;
    points::Catalogue m_catalogue;
    WarningLines* m_warnings;
    bool m_several;            // names told apart by their file's number
    bool m_transformed;        // --to-crs: every place computed in another system
    std::size_t m_file = 0;    // the current file's number in the document, from 1
    std::string m_stationCode; // the current station's record's code, UTF-8
    std::string m_stationDate; // and its date
    std::string m_code;        // a point's own code, UTF-8
    std::string m_pointDate;   // and its date
    std::string m_date;        // a row's date as written
    std::string m_name;
    TextBuilder m_row;
};

} // namespace

std::unique_ptr<ReportWriter> NewCatalogueReport(const FormatContext& context) {
    return NewSurveyStage(std::make_unique<CatalogueReport>(context), context.Stage());
}

} // namespace mv72::host
