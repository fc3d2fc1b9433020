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

// The delimited formats' style; a usage Failure where the options do not fit the format.
CsvStyle DelimitedStyle(const Options& options, const Format& format) {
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
        throw Failure("--delimiter, --decimal-comma and --bom apply to --format " +
                          FormatNames(Format::Delimited),
                      kUsage);
    if (style.decimalComma && style.delimiter == ',')
        throw Failure("--decimal-comma needs a delimiter other than ',' (--delimiter ';' or tab)",
                      kUsage);
    return style;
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

// "H" or "H,V", metres above 0, into the horizontal and vertical tolerances; a usage Failure for
// anything else.
void ReadTolerance(const std::string& text, survey::Tolerances& tolerances) {
    const auto number = [](std::string_view part, double& to) {
        const std::string copy(part);
        char* end = nullptr;
        to = std::strtod(copy.c_str(), &end);
        return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(to) && to > 0;
    };
    const std::size_t comma = text.find(',');
    double horizontal = 0, vertical = 0;
    if (!number(std::string_view(text).substr(0, comma), horizontal) ||
        (comma != std::string::npos && !number(std::string_view(text).substr(comma + 1), vertical)))
        throw Failure("--tolerance takes H or H,V in metres, above 0, such as 0.05 or 0.03,0.05",
                      kUsage);
    tolerances.horizontal = horizontal;
    tolerances.vertical = comma == std::string::npos ? horizontal : vertical;
}

// What `make` returns; what it cannot make is the command line's fault, said after `option`.
template <class Make> auto ForOption(const std::string& option, Make&& make) {
    try {
        return make();
    } catch (const Failure& failure) {
        throw failure.After(option + ": ").WithStatus(kUsage);
    }
}

// --crs, --to-crs and --allow-ballpark: the book's system, the one the points are written in and
// the transformation, each named on standard error; a usage Failure where they cannot be had.
void ReadCoordinateSystems(const Options& options, const Format& format, PointOptions& points) {
    const bool wgs84 = format.Takes(Format::Wgs84);
    if (options.allowBallpark && !format.Takes(Format::ToCrs) && !wgs84)
        throw Failure("--allow-ballpark applies to --format " +
                          FormatNames(Format::ToCrs | Format::Wgs84),
                      kUsage);
    if (const std::string why = wgs84 || !options.toCrs.empty() ? crs::Unavailable() : "";
        !why.empty())
        throw Failure((wgs84 ? "--format " + std::string(format.name) : std::string("--to-crs")) +
                          " needs PROJ, " + why,
                      kUsage);
    const auto read = [](const char* option, const std::string& definition) {
        return ForOption(option, [&] { return crs::CoordinateSystem::Read(definition); });
    };
    if (!options.crs.empty()) {
        points.crs = read("--crs", options.crs);
        if (points.crs->Geographic())
            throw Failure("--crs: \"" + points.crs->Name() +
                              "\" is geographic (latitude and longitude), while the book's X and "
                              "Y are metres: name a projected or local system",
                          kUsage);
    }
    if (wgs84 && !points.crs)
        throw Failure("--format " + std::string(format.name) +
                          " needs --crs, the system of the book's coordinates, to place them on "
                          "WGS 84",
                      kUsage);
    if (!options.toCrs.empty()) {
        if (!points.crs)
            throw Failure("--to-crs needs --crs, the system of the book's coordinates", kUsage);
        points.placed = read("--to-crs", options.toCrs);
        if (points.placed->Geographic() && !format.Takes(Format::Geographic))
            throw Failure("--format " + std::string(format.name) +
                              " needs a projected --to-crs; \"" + points.placed->Name() +
                              "\" is geographic, which --format " +
                              FormatNames(Format::Geographic | Format::Wgs84) + " take",
                          kUsage);
    } else if (wgs84) {
        points.placed = read("--format kml", "EPSG:4326");
    }
    if (points.placed)
        points.transformation = ForOption(
            wgs84 ? "--format " + std::string(format.name) : std::string("--to-crs"), [&] {
                return crs::Transformation::Between(*points.crs, *points.placed,
                                                    options.allowBallpark);
            });
    if (points.crs && !points.crs->Name().empty())
        std::cerr << "mv72-host: note: --crs is \"" << points.crs->Name() << "\"\n";
    if (!options.toCrs.empty() && !points.placed->Name().empty())
        std::cerr << "mv72-host: note: --to-crs is \"" << points.placed->Name() << "\"\n";
}

// The options of the formats of points; a usage Failure where they do not fit the format.
PointOptions ReadPointOptions(const Options& options, const Format& format) {
    const auto only = [&](bool given, Format::Flags flag, const char* option) {
        if (given && !format.Takes(flag))
            throw Failure(std::string(option) + " applies to --format " + FormatNames(flag),
                          kUsage);
    };
    only(!options.vertical.empty(), Format::Survey, "--vertical");
    only(!options.tolerance.empty(), Format::Survey, "--tolerance");
    only(options.ratio.has_value(), Format::Survey, "--ratio");
    only(options.angleTolerance.has_value(), Format::Survey, "--angle-tolerance");
    only(options.sightLines, Format::SightLines, "--sight-lines");
    only(!options.crs.empty(), Format::Crs, "--crs");
    only(!options.toCrs.empty(), Format::ToCrs, "--to-crs");
    only(options.precision.has_value(), Format::Precision, "--precision");
    PointOptions points;
    points.vertical = options.vertical == "elevation" ? survey::VerticalAngles::Elevation
                                                      : survey::VerticalAngles::Zenith;
    points.sightLines = options.sightLines;
    points.decimals = options.precision.value_or(kDefaultDecimals);
    if (!options.tolerance.empty())
        ReadTolerance(options.tolerance, points.tolerances);
    if (options.ratio)
        points.tolerances.ratio = *options.ratio;
    if (options.angleTolerance)
        points.tolerances.angle = *options.angleTolerance;
    if (options.textHeight) {
        only(true, Format::TextHeight, "--text-height");
        if (!(std::isfinite(*options.textHeight) && *options.textHeight > 0))
            throw Failure("--text-height takes a height in metres above 0, such as 1 or 0.5",
                          kUsage);
        points.textHeight = options.textHeight;
    }
    ReadCoordinateSystems(options, format, points);
    return points;
}

// The settings given for this run, edited as in the settings dialog; a refused one is a usage
// Failure, since it is the command line's.
void ApplyOverrides(const Options& options, Plugin::IGroundBasedMIP& plugin) {
    const std::pair<const char*, const std::optional<std::string>*> overrides[] = {
        {"--code-start-pos", &options.codeStartPos}, {"--mode", &options.mode}};
    for (const auto& [name, value] : overrides) {
        if (!*value)
            continue;
        HostPropertyListView view;
        try {
            EditProperty(*plugin.GetPropertyListViewController(), view, name, **value);
        } catch (const Failure& failure) {
            throw failure.WithStatus(kUsage);
        }
    }
}

// What is imported when no FILE is given and standard input brings nothing.
std::filesystem::path BundledExample() {
    return system::ExecutableDirectory() / "examples" / "traverse.txt";
}

// -o naming a field book of this run, by any of its names or as standard input, would put the
// report in its place: a usage Failure before anything is read or written.
void CheckOutputIsNoInput(const Options& options) {
    if (options.output.empty())
        return;
    const auto output = system::IdentityOfRegularFile(std::filesystem::u8path(options.output));
    if (!output)
        return; // nothing there yet, or nothing that is replaced
    std::vector<std::string> files = options.files;
    if (files.empty())
        files.push_back(system::StandardInputHasData() ? "-" : BundledExample().u8string());
    for (const std::string& file : system::ExpandWildcards(files)) {
        const auto input = file == "-"
                               ? system::IdentityOfStandardInput()
                               : system::IdentityOfRegularFile(std::filesystem::u8path(file));
        if (input == output)
            throw Failure("-o " + options.output + " is one of the field books being read", kUsage);
    }
}

// The files to import, with standard input copied to `input` where it is one of them.
std::vector<std::wstring> InputPaths(const Options& options,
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
        if (!input)
            input = std::make_unique<StandardInputCopy>();
        paths.push_back(Wide(input->Path().u8string()));
    }
    if (paths.empty()) {
        const std::filesystem::path example = BundledExample();
        if (!std::filesystem::exists(example))
            throw Failure("no FILE given, and the bundled example " + example.u8string() +
                          " is missing");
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
    try {
        file.Commit(std::move(written));
    } catch (const Failure& failure) {
        throw failure.After("error: ");
    }
    return status;
}

int Import(const Options& options, Output& err, ProgressBar& progress) {
    const Format* const format =
        options.format.empty() ? &Formats().front() : FindFormat(options.format);
    if (!format)
        throw Failure("--format is " + FormatNames(), kUsage);
    const CsvStyle style = DelimitedStyle(options, *format);
    const PointOptions points = ReadPointOptions(options, *format);
    DocumentStamp stamp;
    if (format->Takes(Format::Dated) && !StampFromEnvironment(stamp))
        throw Failure("SOURCE_DATE_EPOCH is no count of seconds since 1970", kUsage);

    CheckOutputIsNoInput(options);
    std::unique_ptr<StandardInputCopy> input;
    std::vector<std::wstring> paths = InputPaths(options, input);
    InputBooks books(options.encoding);
    if (input)
        books.Name(Wide(input->Path().u8string()), kStandardInputName);
    books.Prepare(paths, std::cerr);

    SettingsFile settings = LoadSettingsFile(options);
    const std::unique_ptr<LoadedPlugin> loaded = LoadPlugin(options);
    SettingsProbe probe;
    RunPlugin(*loaded, "with its settings", [&](Plugin::IGroundBasedMIP& plugin) {
        plugin.LoadSettings(&settings);
        ApplyOverrides(options, plugin);
        plugin.SaveSettings(&probe);
    });

    std::optional<system::StreamedReplacement> outputFile;
    system::FilePtr outputStream;
    if (!options.output.empty()) {
        outputFile.emplace(std::filesystem::u8path(options.output));
        outputStream = outputFile->TakeFile();
    }
    // The report's Output holds its file, and gives it back to be committed once done.
    Output out = outputStream ? Output(std::move(outputStream)) : Output(stdout);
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
                                 FormatContext{out, probe.values, style, stamp, points, &err,
                                               &warnings, paths.size()},
                                 err);
        }
    } catch (const Failure&) {
        throw;
    } catch (const std::exception& e) {
        throw Failure(e.what());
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
    PathList files(std::move(paths));
    std::vector<CallSink*> sinks = {&target};
    if (trace)
        sinks.push_back(trace.get());
    // The texts converters read travel to the reports only where one shows them.
    Relay relay(std::move(sinks), Relay::Threading::Own, trace || target.ReadsConversionTexts());
    const auto failure =
        loaded->Run([&](Plugin::IGroundBasedMIP& plugin) { plugin.Import(&files, &relay); });
    // What a report threw on the relay's thread comes back here.
    try {
        relay.Finish();
    } catch (const std::exception& e) {
        throw Failure("error: " + std::string(e.what()));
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
    // These end the run, but only once the report file is settled.
    if (failure) {
        status = Said(PluginFailure(failedIn, *failure));
    } else if (!outWritten || !errWritten) {
        status = Said(
            Failure("error: cannot write the report: " + (outWritten ? err.Error() : out.Error())));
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
        status = Said(Failure("--strict: " + said));
    }
    if (outputFile)
        status = FinishOutputFile(*outputFile, out.Close(), options.output, status);
    return status;
}

} // namespace

int RunImport(const Options& options) {
    // Standard error's buffer and the bar outlive the import: a failure is said once the bar is
    // off, and before what the buffer still holds.
    Output err(stderr);
    ProgressBar progress;
    try {
        return Import(options, err, progress);
    } catch (const Failure& failure) {
        progress.Clear();
        return Said(failure);
    }
}

} // namespace mv72::host
