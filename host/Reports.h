// What mv72-host prints: a readable listing, one JSON document, CSV rows, or the raw calls.
#pragma once

#include "ImportReport.h"

#include <ostream>
#include <vector>

namespace mv72::host {

struct ImportSettings {
    int codeStartPos = 0;
    int mode = 0;
};

void WriteText(std::ostream& out, const std::vector<FileReport>& files);
void WriteJson(std::ostream& out, const std::vector<FileReport>& files,
               const ImportSettings& settings);
void WriteCsv(std::ostream& out, const std::vector<FileReport>& files);
void WriteTrace(std::ostream& out, const std::vector<FileReport>& files);

// The diagnostics the plug-in keeps silent, per file: the summary, the refused values and the
// plug-in's messages (for formats whose standard output holds only data).
void WriteDiagnostics(std::ostream& out, const std::vector<FileReport>& files);

// Decimal degrees as degrees, minutes and seconds to a tenth: 123°45'30.0".
std::string FormatDms(double degrees);
// A number with a fixed count of decimals, the same on every platform.
std::string Fixed(double value, int decimals);

} // namespace mv72::host
