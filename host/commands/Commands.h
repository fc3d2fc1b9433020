// mv72-host's commands, run with the options the command line gave.
#pragma once

#include "failure/Failure.h"
#include "kit/CodePages.h"

#include <optional>
#include <string>
#include <vector>

namespace mv72::host {

struct Options {
    std::string plugin;
    std::string settings;
    std::string format; // a name from the table of formats; empty: the first
    bool trace = false;
    // Delimited formats (csv, points): ",", ";" or "tab"; empty when not given.
    std::string delimiter;
    bool decimalComma = false;
    bool byteOrderMark = false;
    // Formats of points: how vertical angles are read ("zenith", "elevation"; empty: zenith),
    // sight lines in the drawing, and the coordinates' system (EPSG:N).
    std::string vertical;
    bool sightLines = false;
    std::string crs;
    // --to-crs: the system the points are transformed to; --allow-ballpark: even where PROJ
    // knows no datum shift.
    std::string toCrs;
    bool allowBallpark = false;
    std::optional<int> precision; // decimals of computed values
    // The height of the drawing's texts, in metres (dxf).
    std::optional<double> textHeight;
    // The checks' tolerances: "H" or "H,V" metres, 1:N, seconds; empty or none: the defaults.
    std::string tolerance;
    std::optional<double> ratio, angleTolerance;
    std::vector<std::string> files;
    // What the files are in; the plug-in reads code page 866 only, the host converts the others.
    TextEncoding encoding = TextEncoding::Cp866;
    std::string output; // empty: standard output
    bool strict = false;
    bool allWarnings = false; // every warning on standard error, not only the first of a kind
    // Settings for one import, as the plug-in validates them; not saved. None: the stored one.
    std::optional<std::string> codeStartPos;
    std::optional<std::string> mode;
    std::string setName;
    std::string setValue;
};

// Each returns the exit status; a Failure ends it on standard error (commands/Session.h).
int RunImport(const Options& options);
int RunSettings(const Options& options, bool set);
int RunInfo(const Options& options);

} // namespace mv72::host
