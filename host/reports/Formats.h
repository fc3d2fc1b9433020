// The formats of `import --format`, described once in Formats.def: the command line, its help
// and the import command all read this table.
#pragma once

#include "console/Output.h"
#include "document/DocumentStamp.h"
#include "kit/Text.h"
#include "model/ReportWriter.h"
#include "notices/WarningLines.h"
#include "stage/SurveyStage.h"
#include "wording/CsvFields.h"
#include "settings/PluginSettings.h"
#include "survey/Checks.h"
#include "survey/Survey.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host {

// The options of the formats of points.
struct PointOptions {
    survey::VerticalAngles vertical = survey::VerticalAngles::Zenith; // --vertical
    bool sightLines = false;                                          // --sight-lines
    std::optional<int> epsg;                                          // --crs EPSG:N
    int decimals = kDefaultDecimals; // --precision: of the values computed, not delivered
    survey::Tolerances tolerances{}; // --tolerance, --ratio, --angle-tolerance
    // --text-height, in metres; none: the drawing's own.
    std::optional<double> textHeight;
};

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
    StageOptions Stage() const { return {points.vertical, points.tolerances, warnings, true}; }
    // Before a format that shows the checks but no points.
    StageOptions ChecksOnly() const {
        return {points.vertical, points.tolerances, warnings, false};
    }
};

using ReportMaker = std::unique_ptr<ReportWriter> (*)(const FormatContext&);

struct Format {
    // What a format takes and carries.
    enum Flags : unsigned {
        Delimited = 1,  // --delimiter, --decimal-comma, --bom
        Dated = 2,      // the run's date in the document (SOURCE_DATE_EPOCH)
        Points = 4,     // computes the points of observations; --vertical
        SightLines = 8, // --sight-lines
        Crs = 16,       // --crs
        Precision = 32, // writes computed values: --precision
        Checks = 64,    // shows the survey's checks (the formats of points warn of them)
        // --text-height
        TextHeight = 128,
        // Computes the survey: --vertical, --tolerance, --ratio, --angle-tolerance.
        Survey = Points | Checks,
    };
    // What standard error adds besides the status lines, for formats whose document holds
    // only data: each file's summary and messages, and maybe the refused values.
    enum class Diagnostics { None, Summary, SummaryAndRefusals };

    std::string_view name;
    ReportMaker make;
    unsigned flags;
    Diagnostics diagnostics;
    std::string_view help;

    bool Takes(Flags flag) const { return (flags & flag) != 0; }
};

// Every format, the default first.
const std::vector<Format>& Formats();
// The format of that name, or null.
const Format* FindFormat(std::string_view name);
// "text, json, csv, points, landxml, dxf, geojson or svg"; with a flag, those that take it,
// joined by "and": "csv and points".
std::string FormatNames(unsigned taking = 0);
// The formats with their help lines, a line each, for the command's help.
std::string FormatHelp();

} // namespace mv72::host
