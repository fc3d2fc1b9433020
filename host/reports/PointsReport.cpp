// The point list: one delimited row a point, as soon as its record is complete: each station
// and each point the field book gave coordinates for (measured), and each point computed from an
// observation (computed), with its code, note and date and the station it belongs to. The field
// book's X is the northing, Y the easting, Z the elevation.
#include "reports/FormatContext.h"
#include "wording/CsvFields.h"
#include "wording/Formatting.h"

namespace mv72::host {

namespace {

constexpr const char* kColumns[] = {"name", "northing", "easting", "elevation", "code",
                                    "note", "date",     "origin",  "station"};
// With a geographic --to-crs: the latitude and longitude, in degrees.
constexpr const char* kGeographicColumns[] = {"name", "latitude", "longitude", "elevation", "code",
                                              "note", "date",     "origin",    "station"};
// A record's texts in the row, in this order; the date as 2024-06-14.
constexpr Field kTexts[] = {Field::Code, Field::Note, Field::Date};

class PointsReport final : public SurveyWriter {
public:
    PointsReport(const FormatContext& context)
        : m_out(context.out), m_fields(context.style), m_decimals(context.points.decimals),
          m_placeDecimals(context.points.Geographic() ? kDegreeDecimals : m_decimals) {
        std::string& header = m_out.Buffer();
        AppendStart(header, context.style);
        const auto& columns = context.points.Geographic() ? kGeographicColumns : kColumns;
        for (const char* column : columns)
            (header += column) +=
                column == columns[std::size(columns) - 1] ? '\n' : context.style.delimiter;
    }

    bool ReadsConversionTexts() const override { return false; }

    void WritePoint(const Entry& entry, const points::Point& point) override {
        TakeStation(entry);
        Row(entry, point);
    }

    void WriteEntry(const Entry& entry) override {
        TakeStation(entry);
        m_out.Spill();
    }

private:
    // A station's name and texts, for its points and for its own row where a traverse places it
    // later, on its backsight.
    void TakeStation(const Entry& entry) {
        if (entry.kind != EntryKind::Station)
            return;
        m_station.Clear();
        m_fields.PutField(m_station, entry.name.View());
        for (std::size_t i = 0; i < std::size(kTexts); ++i) {
            std::optional<std::wstring>& text = m_stationTexts[i];
            text.reset();
            if (entry[kTexts[i]].present)
                text.emplace(entry[kTexts[i]].text.View());
        }
    }

    // The texts are the entry's own (its station's, for a station placed by a traverse),
    // which a terminal shows escaped.
    void Row(const Entry& entry, const points::Point& point) {
        TextBuilder& out = m_row;
        const char delimiter = m_fields.Style().delimiter;
        out.Clear();
        if (point.carried)
            out.Put(m_station.View());
        else
            m_fields.PutField(out, entry.name.View());
        for (const double value : {point.place.x, point.place.y}) {
            out.Put(delimiter);
            if (point.transformed)
                m_fields.PutFixed(out, value, m_placeDecimals);
            else if (point.IsComputed())
                m_fields.PutFixed(out, value, m_decimals);
            else
                m_fields.PutExact(out, value);
        }
        for (const std::optional<double>& value : {point.place.z}) {
            out.Put(delimiter);
            if (!value)
                continue;
            if (point.IsComputed())
                m_fields.PutFixed(out, *value, m_decimals);
            else
                m_fields.PutExact(out, *value);
        }
        for (std::size_t i = 0; i < std::size(kTexts); ++i) {
            out.Put(delimiter);
            std::optional<std::wstring_view> text;
            if (point.carried) {
                if (m_stationTexts[i])
                    text = *m_stationTexts[i];
            } else if (entry[kTexts[i]].present) {
                text = entry[kTexts[i]].text.View();
            }
            if (!text)
                continue;
            if (kTexts[i] != Field::Date)
                m_fields.PutField(out, *text);
            else if (const auto date = m_dates.Of(*text))
                m_fields.PutField(out, *date);
            else
                m_fields.PutField(out, *text);
        }
        out.Put(delimiter);
        out.Put(point.IsComputed() ? "computed" : "measured");
        out.Put(delimiter);
        out.Put(m_station.View());
        out.Put('\n');
        out.AppendTo(m_out.Buffer());
    }

    Output& m_out;
    const CsvFields m_fields;
    int m_decimals;      // of computed points' coordinates
    int m_placeDecimals; // of transformed ones
    std::optional<std::wstring> m_stationTexts[std::size(kTexts)]; // its code, note and date
    TextBuilder m_station; // the name of the station the points belong to, as a field
    TextBuilder m_row;
    ShownDates m_dates;
};

} // namespace

std::unique_ptr<ReportWriter> NewPointsReport(const FormatContext& context) {
    return NewSurveyStage(std::make_unique<PointsReport>(context), context.Stage());
}

} // namespace mv72::host
