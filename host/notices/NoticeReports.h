// The reports that go with every format rather than being one: the status lines and the
// diagnostics on standard error.
#pragma once

#include "output/Output.h"
#include "model/ReportWriter.h"
#include "notices/WarningLines.h"

#include <memory>

namespace mv72::host {

// What the plug-in keeps silent, for formats whose standard output holds only data: each
// file's summary and messages, and with `refusals` the refused values as their records end.
std::unique_ptr<ReportWriter> NewDiagnosticsReport(Output& out, bool refusals);

// On standard error in every format: the host's warnings about each file's bytes (through
// `warnings`, which ends each file's warnings), why a file was not imported, and a closing
// count when there were several.
std::unique_ptr<ReportWriter> NewStatusReport(Output& err, WarningLines& warnings);

} // namespace mv72::host
