// The formats of `import --format`, described once in Formats.def: the command line, its help
// and the import command all read this table.
#pragma once

#include "console/Output.h"
#include "model/ReportWriter.h"
#include "reports/CsvFields.h"
#include "settings/PluginSettings.h"

#include <memory>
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

// What a format's report is made from.
struct FormatContext {
    Output& out; // where its document goes
    PluginSettings settings{};
    CsvStyle style{};      // delimited formats
    DocumentStamp stamp{}; // dated formats
};

using ReportMaker = std::unique_ptr<ReportWriter> (*)(const FormatContext&);

struct Format {
    // What standard error adds besides the status lines, for formats whose document holds
    // only data: each file's summary and messages, and maybe the refused values.
    enum class Diagnostics { None, Summary, SummaryAndRefusals };

    std::string_view name;
    ReportMaker make;
    bool delimited;
    bool dated;
    Diagnostics diagnostics;
    std::string_view help;
};

// Every format, the default first.
const std::vector<Format>& Formats();
// The format of that name, or null.
const Format* FindFormat(std::string_view name);
// "text, json, csv, points or landxml"; with `delimitedOnly` "csv and points".
std::string FormatNames(bool delimitedOnly = false);
// The formats with their help lines, a line each, for the command's help.
std::string FormatHelp();

} // namespace mv72::host
