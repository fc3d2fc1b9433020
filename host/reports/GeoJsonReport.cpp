// The GeoJSON FeatureCollection: every point of the field books (stations, points the field book
// gave, points computed from observations) written as it comes. Without --crs the coordinates
// are the field book's local ones, which standard error says; with a geographic --to-crs they
// are longitude and latitude, as RFC 7946 has them.
#include "geojson/GeoJsonWriter.h"
#include "reports/FormatContext.h"
#include "stage/DrawingReport.h"

namespace mv72::host {

std::unique_ptr<ReportWriter> NewGeoJsonReport(const FormatContext& context) {
    const PointOptions& points = context.points;
    geojson::Placement placement;
    placement.longitudeLatitude = points.Geographic();
    if (const crs::CoordinateSystem* written = points.Written())
        placement.crs = written->Identifier();
    const int decimals = points.decimals;
    auto report = NewDrawingReport(context.out, "", SurveyWriter::PointTexts::All,
                                   [placement, decimals](std::ostream& out, std::iostream*) {
                                       return std::make_unique<geojson::GeoJsonWriter>(
                                           out, placement, decimals);
                                   });
    if (!points.crs && context.err)
        *context.err << "mv72-host: note: the coordinates are the field book's own, local "
                        "ones, not longitude and latitude; --crs EPSG:N names their system\n";
    return NewSurveyStage(std::move(report), context.Stage());
}

} // namespace mv72::host
