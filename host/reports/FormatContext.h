// What a format's report is made from: where its document goes, the settings, the options of
// the command line that concern it.
#pragma once

#include "output/Output.h"
#include "document/DocumentStamp.h"
#include "notices/WarningLines.h"
#include "reports/PointOptions.h"
#include "settings/PluginSettings.h"
#include "stage/SurveyStage.h"
#include "wording/CsvFields.h"

#include <cstddef>

namespace mv72::host {

// What a format's report is made from.
struct FormatContext {
    Output& out; // where its document goes
    PluginSettings settings{};
    CsvStyle style{};      // delimited formats
    DocumentStamp stamp{}; // dated formats
    PointOptions points{};
    Output* err = nullptr;            // standard error, for notes about the document
    WarningLines* warnings = nullptr; // where warnings about the points go
    std::size_t files = 1;            // how many field books the document holds

    // What the survey stage before a format of points needs.
    StageOptions Stage() const {
        return {points.vertical, points.tolerances, warnings, true, points.transformation, err};
    }
    // Before a format that shows the checks but no points.
    StageOptions ChecksOnly() const {
        return {points.vertical, points.tolerances, warnings, false, nullptr, nullptr};
    }
};

} // namespace mv72::host
