// The GeoJSON FeatureCollection: every point of the field books (stations, points the field book
// gave, points computed from observations) written as it comes. Without --crs the coordinates
// are the field book's local ones, which standard error says.
#include "geojson/GeoJsonWriter.h"
#include "reports/Formats.h"
#include "reports/PointFeed.h"
#include "reports/ReportStreams.h"

namespace mv72::host {

namespace {

class GeoJsonReport final : public ReportWriter {
public:
    explicit GeoJsonReport(const FormatContext& context)
        : m_stream(context.out), m_writer(m_stream, context.points.epsg, context.points.decimals),
          m_feed(context.points.vertical, context.warnings) {
        if (!context.points.epsg && context.err)
            *context.err << "mv72-host: note: the coordinates are the field book's own, local "
                            "ones, not longitude and latitude; --crs EPSG:N names their system\n";
    }

    bool ReadsConversionTexts() const override { return false; }

    void BeginFile(const std::wstring&) override { m_feed.BeginFile(); }

    void WriteEntry(const Entry& entry) override {
        m_feed.Take(entry, [this](const points::Point& point) { m_writer.Add(point); });
    }

    void End() override { m_writer.Finish(); }

private:
    DocumentStream m_stream;
    geojson::GeoJsonWriter m_writer;
    PointFeed m_feed;
};

} // namespace

std::unique_ptr<ReportWriter> NewGeoJsonReport(const FormatContext& context) {
    return std::make_unique<GeoJsonReport>(context);
}

} // namespace mv72::host
