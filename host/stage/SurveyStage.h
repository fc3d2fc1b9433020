// The survey stage, between the import target and a format that shows points or checks: it
// turns each file's entries into stations, points and their positions once, hands the format
// each entry's points before the entry itself, and says on standard error what it cannot
// compute.
#pragma once

#include "output/Output.h"
#include "crs/CoordinateSystem.h"
#include "model/ReportWriter.h"
#include "notices/WarningLines.h"
#include "stage/SurveyWriter.h"
#include "survey/Checks.h"
#include "survey/Survey.h"

#include <memory>

namespace mv72::host {

struct StageOptions {
    survey::VerticalAngles vertical = survey::VerticalAngles::Zenith;
    survey::Tolerances tolerances{};
    WarningLines* warnings = nullptr; // where warnings go, when given
    // Whether the format shows points, whose own warnings (a station not oriented, a point out of
    // reach) go there too. A format that shows none has no such warnings, and its points are not
    // made at all: the stage works out only the checks, of which those beyond their tolerances
    // are said.
    bool pointWarnings = true;
    // Where given, every point goes to the format transformed (its place and its sight line's
    // start), and what is done is said on `err`; the checks stay on the book's plane.
    std::shared_ptr<const crs::Transformation> transformation;
    Output* err = nullptr;
};

std::unique_ptr<ReportWriter> NewSurveyStage(std::unique_ptr<SurveyWriter> format,
                                             const StageOptions& options);

} // namespace mv72::host
