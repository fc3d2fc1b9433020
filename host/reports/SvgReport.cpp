// The plan in SVG: every point of the field books (stations, points the field book gave, points
// computed from observations) to the SVG writer, which draws them, fitted to the page, at the
// end, titled by the field books it shows.
#include "reports/FormatContext.h"
#include "stage/DrawingReport.h"
#include "svg/SvgWriter.h"

namespace mv72::host {

std::unique_ptr<ReportWriter> NewSvgReport(const FormatContext& context) {
    return NewSurveyStage(
        NewDrawingReport(context.out, "the plan's scratch file", SurveyWriter::PointTexts::None,
                         [](std::ostream& out, std::iostream* scratch) {
                             return std::make_unique<svg::SvgWriter>(out, *scratch, svg::Options{});
                         }),
        context.Stage());
}

} // namespace mv72::host
