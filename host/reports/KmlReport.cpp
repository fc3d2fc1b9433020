// KML: every point of the field books as a placemark on WGS 84, written as it comes; the survey
// stage has transformed each from the book's system (--crs).
#include "kml/KmlWriter.h"
#include "reports/FormatContext.h"
#include "stage/DrawingReport.h"

namespace mv72::host {

std::unique_ptr<ReportWriter> NewKmlReport(const FormatContext& context) {
    const int decimals = context.points.decimals;
    auto report = NewDrawingReport(context.out, "", SurveyWriter::PointTexts::All,
                                   [decimals](std::ostream& out, std::iostream*) {
                                       return std::make_unique<kml::KmlWriter>(out, decimals);
                                   });
    return NewSurveyStage(std::move(report), context.Stage());
}

} // namespace mv72::host
