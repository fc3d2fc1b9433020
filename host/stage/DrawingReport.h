// The drawings (DXF, GeoJSON, SVG) as formats: each point to the drawing's writer as it comes,
// each marked pair after its file's points, and the document at the end.
#pragma once

#include "output/Output.h"
#include "points/Drawing.h"
#include "stage/SurveyWriter.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace mv72::host {

// Makes the drawing's writer on the document's stream and, where it holds points back until
// the end, a scratch stream.
using DrawingMaker =
    std::function<std::unique_ptr<points::Drawing>(std::ostream& out, std::iostream* scratch)>;

// `scratch` says what the scratch file holds, in messages ("the drawing's scratch file"); empty
// for a writer that needs none.
std::unique_ptr<SurveyWriter> NewDrawingReport(Output& out, const std::string& scratch,
                                               SurveyWriter::PointTexts texts,
                                               const DrawingMaker& make);

} // namespace mv72::host
