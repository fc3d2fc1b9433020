// The formats of `import --format`, described once in Formats.def: the command line, its help
// and the import command all read this table.
#pragma once

#include "console/Output.h"
#include "crs/CoordinateSystem.h"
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
    // The book's system (--crs), the one the points are written in (--to-crs, or WGS 84 for
    // kml; null: the book's own) and the way there.
    std::shared_ptr<const crs::CoordinateSystem> crs, placed;
    std::shared_ptr<const crs::Transformation> transformation;
    int decimals = kDefaultDecimals; // --precision: of the values computed, not delivered
    survey::Tolerances tolerances{}; // --tolerance, --ratio, --angle-tolerance
    // --text-height, in metres; none: the drawing's own.
    std::optional<double> textHeight;

    // Where the points are written as latitude and longitude.
    bool Geographic() const { return placed && placed->Geographic(); }
    // The system the points are written in, where one is named.
    const crs::CoordinateSystem* Written() const { return placed ? placed.get() : crs.get(); }
};

// Decimals of latitudes and longitudes: 1e-9 degrees, 0.1 mm on the ground.
inline constexpr int kDegreeDecimals = 9;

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

using ReportMaker = std::unique_ptr<ReportWriter> (*)(const FormatContext&);

struct Format {
    // What a format takes and carries.
    enum Flags : unsigned {
        Delimited = 1,    // --delimiter, --decimal-comma, --bom
        Dated = 2,        // the run's date in the document (SOURCE_DATE_EPOCH)
        Points = 4,       // computes the points of observations; --vertical
        SightLines = 8,   // --sight-lines
        Crs = 16,         // --crs
        Precision = 32,   // writes computed values: --precision
        Checks = 64,      // shows the survey's checks (the formats of points warn of them)
        ToCrs = 128,      // --to-crs: the points transformed to another system
        Geographic = 256, // takes a geographic --to-crs: latitude and longitude
        Wgs84 = 512,      // written in longitude and latitude on WGS 84: needs --crs
        TextHeight = 1024, // --text-height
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
