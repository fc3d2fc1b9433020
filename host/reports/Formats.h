// The formats of `import --format`, described once in Formats.def: the command line, its help
// and the import command all read this table.
#pragma once

#include "model/ReportWriter.h"
#include "reports/FormatContext.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host {

using ReportMaker = std::unique_ptr<ReportWriter> (*)(const FormatContext&);

struct Format {
    // What a format takes and carries.
    enum Flags : unsigned {
        Delimited = 1,     // --delimiter, --decimal-comma, --bom
        Dated = 2,         // the run's date in the document (SOURCE_DATE_EPOCH)
        Points = 4,        // computes the points of observations; --vertical
        SightLines = 8,    // --sight-lines
        Crs = 16,          // --crs
        Precision = 32,    // writes computed values: --precision
        Checks = 64,       // shows the survey's checks (the formats of points warn of them)
        ToCrs = 128,       // --to-crs: the points transformed to another system
        Geographic = 256,  // takes a geographic --to-crs: latitude and longitude
        Wgs84 = 512,       // written in longitude and latitude on WGS 84: needs --crs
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
