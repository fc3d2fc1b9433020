// mv72-host import: the plug-in imports the files as one list while the reports are written.
#include "commands/Commands.h"
#include "commands/InputBooks.h"
#include "commands/Session.h"
#include "commands/StandardInput.h"
#include "output/Output.h"
#include "console/Progress.h"
#include "crs/CoordinateSystem.h"
#include "inspect/InputInspection.h"
#include "kit/LibraryLoading.h"
#include "kit/PathList.h"
#include "kit/Text.h"
#include "model/Counted.h"
#include "receiver/EntryBuilder.h"
#include "receiver/Relay.h"
#include "reports/Formats.h"
#include "notices/NoticeReports.h"
#include "trace/TraceReport.h"
#include "settings/PluginSettings.h"
#include "settings/PropertyEdit.h"
#include "system/AtomicFile.h"
#include "system/FileAccess.h"
#include "system/FileIdentity.h"
#include "system/Console.h"
#include "system/Process.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace mv72::host {

namespace {

// Catches what the plug-in saves, to show the settings it works with.
class SettingsProbe final : public Plugin::ISettingsWriter {
public:
    PluginSettings values;
    void WriteString(const wchar_t*, const wchar_t*) override {}
    void WriteInt(const wchar_t* key, int value) override {
        (std::wstring_view(key) == kCodeStartPosKey ? values.codeStartPos : values.mode) = value;
    }
};

// The delimited formats' style, or a usage message.
std::optional<CsvStyle> DelimitedStyle(const Options& options, const Format& format,
                                       std::string& problem) {
    CsvStyle style;
    if (!options.delimiter.empty())
        style.delimiter = options.delimiter == "tab"         ? '\t'
                          : options.delimiter == "semicolon" ? ';'
                                                             : options.delimiter[0];
    style.decimalComma = options.decimalComma;
    style.byteOrderMark = options.byteOrderMark;
    style.showControls = options.output.empty() && system::IsTerminal(stdout);
    if (!format.Takes(Format::Delimited) &&
        (!options.delimiter.empty() || style.decimalComma || style.byteOrderMark))
        problem = "--delimiter, --decimal-comma and --bom apply to --format " +
                  FormatNames(Format::Delimited);
    else if (style.decimalComma && style.delimiter == ',')
        problem = "--decimal-comma needs a delimiter other than ',' (--delimiter ';' or tab)";
    else
        return style;
    return std::nullopt;
}

// The format's report and, on standard error, what it leaves out.
std::vector<std::unique_ptr<ReportWriter>> NewReports(const Format& format,
                                                      const FormatContext& context, Output& err) {
    std::vector<std::unique_ptr<ReportWriter>> reports;
    reports.push_back(format.make(context));
    if (format.diagnostics != Format::Diagnostics::None)
        reports.push_back(NewDiagnosticsReport(err, format.diagnostics ==
                                                        Format::Diagnostics::SummaryAndRefusals));
    return reports;
}

// "H" or "H,V", metres above 0, into the horizontal and vertical tolerances; false for anything
// else.
bool ReadTolerance(const std::string& text, survey::Tolerances& tolerances) {
    const auto number = [](std::string_view part, double& to) {
        const std::string copy(part);
        char* end = nullptr;
        to = std::strtod(copy.c_str(), &end);
        return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(to) && to > 0;
    };
    const std::size_t comma = text.find(',');
    double horizontal = 0, vertical = 0;
    if (!number(std::string_view(text).substr(0, comma), horizontal))
        return false;
    vertical = horizontal;
    if (comma != std::string::npos && !number(std::string_view(text).substr(comma + 1), vertical))
        return false;
    tolerances.horizontal = horizontal;
    tolerances.vertical = vertical;
    return true;
}

// --crs, --to-crs and --allow-ballpark: the book's system, the one the points are written in and
// the transformation, each named on standard error; false with a usage message in `problem`.
bool ReadCoordinateSystems(const Options& options, const Format& format, PointOptions& points,
                           std::string& problem) {
    const bool wgs84 = format.Takes(Format::Wgs84);
    if (options.allowBallpark && !format.Takes(Format::ToCrs) && !wgs84) {
        problem =
            "--allow-ballpark applies to --format " + FormatNames(Format::ToCrs | Format::Wgs84);
        return false;
    }
    if (!crs::Available() && (wgs84 || !options.toCrs.empty())) {
        problem = (wgs84 ? "--format " + std::string(format.name) : std::string("--to-crs")) +
                  " needs PROJ, which this build has not";
        return false;
    }
    const auto read = [&problem](const char* option, const std::string& definition) {
        std::string why;
        std::shared_ptr<const crs::CoordinateSystem> system =
            crs::CoordinateSystem::Read(definition, why);
        if (!system)
            problem = std::string(option) + ": " + why;
        return system;
    };
    if (!options.crs.empty()) {
        if (!(points.crs = read("--crs", options.crs)))
            return false;
        if (points.crs->Geographic()) {
            problem = "--crs: \"" + points.crs->Name() +
                      "\" is geographic (latitude and longitude), while the book's X and Y are "
                      "metres: name a projected or local system";
            return false;
        }
    }
    if (wgs84 && !points.crs) {
        problem = "--format " + std::string(format.name) +
                  " needs --crs, the system of the book's coordinates, to place them on WGS 84";
        return false;
    }
    if (!options.toCrs.empty()) {
        if (!points.crs) {
            problem = "--to-crs needs --crs, the system of the book's coordinates";
            return false;
        }
        if (!(points.placed = read("--to-crs", options.toCrs)))
            return false;
        if (points.placed->Geographic() && !format.Takes(Format::Geographic)) {
            problem = "--format " + std::string(format.name) + " needs a projected --to-crs; \"" +
                      points.placed->Name() + "\" is geographic, which --format " +
                      FormatNames(Format::Geographic | Format::Wgs84) + " take";
            return false;
        }
    } else if (wgs84 && !(points.placed = read("--format kml", "EPSG:4326"))) {
        return false;
    }
    if (points.placed) {
        std::string why;
        points.transformation =
            crs::Transformation::Between(*points.crs, *points.placed, options.allowBallpark, why);
        if (!points.transformation) {
            problem = (wgs84 ? "--format " + std::string(format.name) : std::string("--to-crs")) +
                      ": " + why;
            return false;
        }
    }
    if (points.crs && !points.crs->Name().empty())
        std::cerr << "mv72-host: note: --crs is \"" << points.crs->Name() << "\"\n";
    if (!options.toCrs.empty() && !points.placed->Name().empty())
        std::cerr << "mv72-host: note: --to-crs is \"" << points.placed->Name() << "\"\n";
    return true;
}

// The options of the formats of points, or a usage message in `problem`.
bool ReadPointOptions(const Options& options, const Format& format, PointOptions& points,
                      std::string& problem) {
    const auto only = [&](bool given, Format::Flags flag, const char* option) {
        if (given && !format.Takes(flag) && problem.empty())
            problem = std::string(option) + " applies to --format " + FormatNames(flag);
    };
    only(!options.vertical.empty(), Format::Survey, "--vertical");
    only(!options.tolerance.empty(), Format::Survey, "--tolerance");
    only(options.ratio.has_value(), Format::Survey, "--ratio");
    only(options.angleTolerance.has_value(), Format::Survey, "--angle-tolerance");
    only(options.sightLines, Format::SightLines, "--sight-lines");
    only(!options.crs.empty(), Format::Crs, "--crs");
    only(!options.toCrs.empty(), Format::ToCrs, "--to-crs");
    only(options.precision.has_value(), Format::Precision, "--precision");
    if (!problem.empty())
        return false;
    points.vertical = options.vertical == "elevation" ? survey::VerticalAngles::Elevation
                                                      : survey::VerticalAngles::Zenith;
    points.sightLines = options.sightLines;
    points.decimals = options.precision.value_or(kDefaultDecimals);
    if (!options.tolerance.empty() && !ReadTolerance(options.tolerance, points.tolerances)) {
        problem = "--tolerance takes H or H,V in metres, above 0, such as 0.05 or 0.03,0.05";
        return false;
    }
    if (options.ratio)
        points.tolerances.ratio = *options.ratio;
    if (options.angleTolerance)
        points.tolerances.angle = *options.angleTolerance;
    if (options.textHeight) {
        only(true, Format::TextHeight, "--text-height");
        if (problem.empty() && !(std::isfinite(*options.textHeight) && *options.textHeight > 0))
            problem = "--text-height takes a height in metres above 0, such as 1 or 0.5";
        if (!problem.empty())
            return false;
        points.textHeight = options.textHeight;
    }
    return ReadCoordinateSystems(options, format, points, problem);
}

// The settings given for this run, edited as in the settings dialog; false after saying why.
bool ApplyOverrides(const Options& options, Plugin::IGroundBasedMIP& plugin) {
    const std::pair<const char*, const std::optional<std::string>*> overrides[] = {
        {"--code-start-pos", &options.codeStartPos}, {"--mode", &options.mode}};
    for (const auto& [name, value] : overrides) {
        if (!*value)
            continue;
        HostPropertyListView view;
        if (EditProperty(*plugin.GetPropertyListViewController(), view, name, **value) !=
            EditResult::Applied)
            return false;
    }
    return true;
}

// What is imported when no FILE is given and standard input brings nothing.
std::filesystem::path BundledExample() {
    return system::ExecutableDirectory() / "examples" / "traverse.txt";
}

// -o naming a field book of this run, by any of its names or as standard input, would put the
// report in its place: refused before anything is read or written. False after saying so.
bool OutputIsNoInput(const Options& options) {
    if (options.output.empty())
        return true;
    const auto output = system::IdentityOfRegularFile(std::filesystem::u8path(options.output));
    if (!output)
        return true; // nothing there yet, or nothing that is replaced
    std::vector<std::string> files = options.files;
    if (files.empty())
        files.push_back(system::StandardInputHasData() ? "-" : BundledExample().u8string());
    for (const std::string& file : system::ExpandWildcards(files)) {
        const auto input = file == "-"
                               ? system::IdentityOfStandardInput()
                               : system::IdentityOfRegularFile(std::filesystem::u8path(file));
        if (input == output) {
            std::cerr << "mv72-host: -o " << options.output
                      << " is one of the field books being read\n";
            return false;
        }
    }
    return true;
}

// The files to import, with standard input copied to `input` where it is one of them.
std::optional<std::vector<std::wstring>> InputPaths(const Options& options,
                                                    std::unique_ptr<StandardInputCopy>& input) {
    std::vector<std::string> files = options.files;
    if (files.empty() && system::StandardInputHasData())
        files.push_back("-");
    std::vector<std::wstring> paths;
    for (const std::string& file : system::ExpandWildcards(files)) {
        if (file != "-") {
            paths.push_back(Wide(file));
            continue;
        }
        if (!input) {
            std::string error;
            input = std::make_unique<StandardInputCopy>(error);
            if (input->Path().empty()) {
                std::cerr << "mv72-host: " << error << '\n';
                return std::nullopt;
            }
        }
        paths.push_back(Wide(input->Path().u8string()));
    }
    if (paths.empty()) {
        const std::filesystem::path example = BundledExample();
        if (!std::filesystem::exists(example)) {
            std::cerr << "mv72-host: no FILE given, and the bundled example " << example.u8string()
                      << " is missing\n";
            return std::nullopt;
        }
        paths.push_back(Wide(example.u8string()));
    }
    return paths;
}

// A report file replaces the old one only after a run that wrote it whole (every file, or every
// file but those standard error names as left out), as build tools expect of their outputs;
// what is written through (a device, a pipe) is out already.
int FinishOutputFile(system::StreamedReplacement& file, system::FilePtr written,
                     const std::string& name, int status) {
    if (status != kOk && status != kPartial && !file.WritesThrough()) {
        std::cerr << "mv72-host: " << name << " left as it was, since the run failed\n";
        return status;
    }
    std::string error;
    if (!file.Commit(std::move(written), error)) {
        std::cerr << "mv72-host: error: " << error << '\n';
        return kFailed;
    }
    return status;
}

} // namespace

int RunImport(const Options& options) {
    const Format* const format =
        options.format.empty() ? &Formats().front() : FindFormat(options.format);
    if (!format) {
        std::cerr << "mv72-host: --format is " << FormatNames() << '\n';
        return kUsage;
    }
    std::string problem;
    const std::optional<CsvStyle> style = DelimitedStyle(options, *format, problem);
    DocumentStamp stamp;
    PointOptions points;
    if (style && !ReadPointOptions(options, *format, points, problem)) {
        std::cerr << "mv72-host: " << problem << '\n';
        return kUsage;
    }
    if (!style || (format->Takes(Format::Dated) && !StampFromEnvironment(stamp))) {
        std::cerr << "mv72-host: "
                  << (style ? "SOURCE_DATE_EPOCH is no count of seconds since 1970" : problem)
                  << '\n';
        return kUsage;
    }

    if (!OutputIsNoInput(options))
        return kUsage;
    std::unique_ptr<StandardInputCopy> input;
    std::optional<std::vector<std::wstring>> paths = InputPaths(options, input);
    if (!paths)
        return kFailed;
    InputBooks books(options.encoding);
    if (input)
        books.Name(Wide(input->Path().u8string()), kStandardInputName);
    if (!books.Prepare(*paths, std::cerr))
        return kFailed;

    SettingsFile settings = LoadSettingsFile(options);
    const std::unique_ptr<LoadedPlugin> loaded = LoadPlugin(options);
    if (!loaded)
        return kNoPlugin;
    SettingsProbe probe;
    bool overridden = true;
    if (const auto failure = loaded->Run([&](Plugin::IGroundBasedMIP& plugin) {
            plugin.LoadSettings(&settings);
            overridden = ApplyOverrides(options, plugin);
            plugin.SaveSettings(&probe);
        })) {
        ReportPluginFailure("with its settings", *failure);
        return kFailed;
    }
    if (!overridden)
        return kUsage;

    std::optional<system::StreamedReplacement> outputFile;
    system::FilePtr outputStream;
    if (!options.output.empty()) {
        std::string error;
        outputFile.emplace(std::filesystem::u8path(options.output), error);
        if (!(outputStream = outputFile->TakeFile())) {
            std::cerr << "mv72-host: " << error << '\n';
            return kFailed;
        }
    }
    // The report's Output holds its file, and gives it back to be committed once done.
    Output out = outputStream ? Output(std::move(outputStream)) : Output(stdout);
    Output err(stderr);
    ProgressBar progress;
    // A report on the terminal that shows the bar takes the bar off before each of its pieces.
    err.beforeWrite = [&progress] { progress.Clear(); };
    if (system::IsTerminal(out.Stream()))
        out.beforeWrite = err.beforeWrite;
    WarningLines warnings(err, options.allWarnings);
    std::vector<std::unique_ptr<ReportWriter>> reports;
    std::unique_ptr<TraceReport> trace;
    try {
        if (options.trace) {
            trace = std::make_unique<TraceReport>(out);
            trace->shownPath = [&books](std::wstring_view path) {
                return books.Shown(std::wstring(path));
            };
            reports.push_back(NewDiagnosticsReport(err, true));
        } else {
            reports = NewReports(*format,
                                 FormatContext{out, probe.values, *style, stamp, points, &err,
                                               &warnings, paths->size()},
                                 err);
        }
    } catch (const std::exception& e) {
        std::cerr << "mv72-host: " << e.what() << '\n';
        return kFailed;
    }
    reports.push_back(NewStatusReport(err, warnings));
    std::vector<ReportWriter*> writers;
    for (const auto& report : reports)
        writers.push_back(report.get());
    // The host's own reading of each file goes along with the import; the reports hear of it
    // with the file's summary.
    InputInspection inspection;
    inspection.saidBefore = [&books](const std::wstring& path) { return books.Warnings(path); };
    EntryBuilder target(std::move(writers), &inspection);
    target.onProgress = [&progress](const std::wstring& path, float percent) {
        progress.Show(path, percent);
    };
    target.onBeginFile = [&books](FileSummary& file) { file.path = books.Shown(file.path); };
    PathList files(std::move(*paths));
    std::vector<CallSink*> sinks = {&target};
    if (trace)
        sinks.push_back(trace.get());
    // The texts converters read travel to the reports only where one shows them.
    Relay relay(std::move(sinks), Relay::Threading::Own, trace || target.ReadsConversionTexts());
    const auto failure =
        loaded->Run([&](Plugin::IGroundBasedMIP& plugin) { plugin.Import(&files, &relay); });
    try {
        relay.Finish();
    } catch (const std::exception& e) {
        progress.Clear();
        std::cerr << "mv72-host: error: " << e.what() << '\n';
        return kFailed;
    }
    progress.Clear();
    const std::string failedIn = target.CurrentPath()
                                     ? "while importing " + Utf8(*target.CurrentPath())
                                     : "before its first file";
    if (trace)
        trace->End();
    target.Finish(failure.has_value());
    const bool outWritten = out.Flush(), errWritten = err.Flush();

    // Files that could not be imported leave the others' report standing, named on standard
    // error as they end; with none imported there is no report to speak of.
    int status = target.AllImported() ? kOk : target.AnyImported() ? kPartial : kFailed;
    if (failure) {
        ReportPluginFailure(failedIn, *failure);
        status = kFailed;
    } else if (!outWritten || !errWritten) {
        std::cerr << "mv72-host: error: cannot write the report: "
                  << (outWritten ? err.Error() : out.Error()) << '\n';
        status = kFailed;
    } else if (options.strict &&
               (status == kPartial || warnings.Count() != 0 || target.Refusals() != 0)) {
        std::string said;
        const auto count = [&said](std::uint64_t n, const char* one, const char* many) {
            if (n != 0)
                said += (said.empty() ? "" : ", ") + Counted(n, one, many);
        };
        count(target.NotImported(), "file not imported", "files not imported");
        count(target.Refusals(), "value refused", "values refused");
        count(warnings.Count(), "warning", "warnings");
        std::cerr << "mv72-host: --strict: " << said << '\n';
        status = kFailed;
    }
    if (outputFile)
        status = FinishOutputFile(*outputFile, out.Close(), options.output, status);
    return status;
}

} // namespace mv72::host
