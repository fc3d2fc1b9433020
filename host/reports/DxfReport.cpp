// The DXF drawing: every point of the field books (stations, points the field book gave, points
// computed from observations) as it comes, to the DXF writer, which draws them at the end.
#include "dxf/DxfWriter.h"
#include "reports/FormatContext.h"
#include "stage/DrawingReport.h"

namespace mv72::host {

std::unique_ptr<ReportWriter> NewDxfReport(const FormatContext& context) {
    dxf::Options options;
    options.sightLines = context.points.sightLines;
    options.decimals = context.points.decimals;
    if (context.points.textHeight)
        options.textHeight = *context.points.textHeight;
    return NewSurveyStage(
        NewDrawingReport(context.out, "the drawing's scratch file", SurveyWriter::PointTexts::Code,
                         [options](std::ostream& out, std::iostream* scratch) {
                             return std::make_unique<dxf::DxfWriter>(out, *scratch, options);
                         }),
        context.Stage());
}

} // namespace mv72::host
