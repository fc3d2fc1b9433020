// What mv72-host prints while the plug-in delivers: a readable listing, one JSON document,
// CSV rows, or the raw calls, each a ReportWriter that writes through an Output.
#pragma once

#include "console/Output.h"
#include "model/ReportWriter.h"

#include <memory>
#include <string>

namespace mv72::host {

struct ImportSettings {
    int codeStartPos = 0;
    int mode = 0;
};

std::unique_ptr<ReportWriter> NewTextReport(Output& out, const ImportSettings& settings);
std::unique_ptr<ReportWriter> NewJsonReport(Output& out, const ImportSettings& settings);
// How delimited outputs are written: spreadsheets set to Russian conventions open
// `;`-delimited files with decimal commas directly, and take them as UTF-8 after a byte-order mark.
struct CsvStyle {
    char delimiter = ',';
    bool decimalComma = false;
    bool byteOrderMark = false;
    // For a terminal: control characters in texts shown as the text format shows them
    // (\u001b), so that no field book can change the terminal. Files and pipes get the bytes.
    bool showControls = false;
};

std::unique_ptr<ReportWriter> NewCsvReport(Output& out, const CsvStyle& style = {});
// name,northing,easting,elevation,code,note: one row per record with coordinates.
std::unique_ptr<ReportWriter> NewPointsReport(Output& out, const CsvStyle& style = {});
// One LandXML 1.2 document; the root's date and time are `date` (yyyy-mm-dd) and `time`.
std::unique_ptr<ReportWriter> NewLandXmlReport(Output& out, const std::string& date,
                                               const std::string& time);
// The date and time of the LandXML root: from SOURCE_DATE_EPOCH when it is set (whole seconds
// since 1970, so that a run can be reproduced byte for byte), else now; false when it is set
// but is no such number.
bool LandXmlStamp(std::string& date, std::string& time);
std::unique_ptr<ReportWriter> NewTraceReport(Output& out);

// What the plug-in keeps silent, for formats whose standard output holds only data: each
// file's summary and messages, and with `refusals` the refused values as their records end.
std::unique_ptr<ReportWriter> NewDiagnosticsReport(Output& out, bool refusals);

// On standard error in every format: the host's warnings about each file, why a file was not
// imported, and a closing count when there were several.
std::unique_ptr<ReportWriter> NewStatusReport(Output& err);

class TextBuilder;

// Decimal degrees as degrees, minutes and seconds to a tenth: 123°45'30.0".
std::string FormatDms(double degrees);
void PutDms(TextBuilder& out, double degrees);
// A number with a fixed count of decimals (0 to 17), the same on every platform, for every
// finite value however large.
std::string Fixed(double value, int decimals);
void PutFixed(TextBuilder& out, double value, int decimals);

} // namespace mv72::host
