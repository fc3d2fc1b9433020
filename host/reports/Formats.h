// The formats of `import --format`, described once in Formats.def: the command line, its help
// and the import command all read this table.
#pragma once

#include "console/Output.h"
#include "kit/Text.h"
#include "model/ReportWriter.h"
#include "reports/CsvFields.h"
#include "reports/WarningLines.h"
#include "settings/PluginSettings.h"
#include "survey/Survey.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host {

// The date and time a dated document carries: yyyy-mm-dd and hh:mm:ss, UTC.
struct DocumentStamp {
    std::string date;
    std::string time;
};

// From SOURCE_DATE_EPOCH when it is set (whole seconds since 1970, so that a run can be
// reproduced byte for byte), else now; false when it is set but is no such number.
bool StampFromEnvironment(DocumentStamp& stamp);

// The options of the formats of points.
struct PointOptions {
    survey::VerticalAngles vertical = survey::VerticalAngles::Zenith; // --vertical
    bool sightLines = false;                                          // --sight-lines
    std::optional<int> epsg;                                          // --crs EPSG:N
    int decimals = kDefaultDecimals; // --precision: of the values computed, not delivered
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
