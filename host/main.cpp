// mv72-host: runs the MV72 plug-in the way a host application does, and shows what it delivers.
#include "MV72Version.h"
#include "commands/Commands.h"
#include "commands/Help.h"
#include "commands/OptionChecks.h"
#include "commands/UsageErrors.h"
#include "console/ConsoleStream.h"
#include "reports/Formats.h"
#include "settings/SettingsFile.h"
#include "system/Console.h"
#include "system/Process.h"
#include "system/Interruption.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace mv72::host {
namespace {

// Shared by the top-level help and, appended after the list of formats, the import help. The
// leading newline sets it apart from the options above it.
constexpr const char* kFooter = R"(
Exit status:
  0  every file imported, or the command succeeded
  1  no file imported, the plug-in failed, the report could not be written, with --strict a
     file not imported, a warning or a refused value; a settings edit was refused, or the
     settings could not be saved
  2  usage error: unknown option or command, bad value, a setting for one run refused
  3  the plug-in library could not be loaded
  4  the report is written, but files that could not be opened or held no record (named on
     standard error) are missing from it

Examples:
  mv72-host import examples/traverse.txt
  mv72-host import --format json examples/*.txt > books.json
  mv72-host import --code-start-pos 10 --mode 1 book.txt
  mv72-host settings set code-start-pos 22
  mv72-host info
  mv72-host help settings set)";

// Builds the CLI11 command tree with import, settings (with its set), info and help. It parses the
// arguments, then hands the filled Options to the matching Run* function or ShowHelp, and returns
// that function's result as the exit status.
int Run(int argc, char** argv) {
    system::PrepareConsole();
    system::HandleInterruptions();
    system::FitThreadsToAddressLimit();
    // `pointers` holds c_str() pointers into `arguments`, so this vector must stay alive and
    // unchanged until parsing ends. The const_cast is there only because CLI11's parse takes
    // char**.
    const std::vector<std::string> arguments = EmptyValuesApart(system::Utf8Arguments(argc, argv));
    std::vector<char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(const_cast<char*>(argument.c_str()));

    Options options;
    CLI::App app{"Runs the MV72 survey import plug-in the way a host application does."};
    app.name("mv72-host");
    app.set_version_flag("-V,--version", "mv72-host " MV72_VERSION_TEXT);
    app.footer(kFooter);
    // Exactly one top-level subcommand is required, so a bare "mv72-host" is a parse error and
    // exits with kUsage.
    app.require_subcommand(1);
    // Lets the top-level --plugin and --settings also be given after the subcommand, as in
    // "mv72-host import --plugin lib.so book.txt".
    app.fallthrough();
    app.allow_windows_style_options(false); // a path may begin with /
    app.add_option("--plugin", options.plugin,
                   "The plug-in library (default: the one beside mv72-host)");
    app.add_option("--settings", options.settings,
                   "The settings file (default: " + SettingsFile::DefaultPath().u8string() + ")");

    CLI::App* import =
        app.add_subcommand("import", "Import field books and show what the plug-in delivers");
    std::vector<std::string> formats;
    for (const Format& format : Formats())
        formats.emplace_back(format.name);
    // The first format Formats() lists is the default, and capture_default_str shows it in the
    // help.
    options.format = formats.front();
    import->add_option("--format", options.format, FormatNames() + " (below)")
        ->type_name("FORMAT")
        ->check(OneOf(formats, FormatNames()))
        ->capture_default_str();
    import->footer("\nFormats:\n" + FormatHelp() + kFooter);
    // Help prefixes naming the formats an option applies to. The --vertical option below builds
    // its own prefix instead of using `survey`.
    const std::string delimited = FormatNames(Format::Delimited) + ": ";
    import
        ->add_option("--delimiter,--csv-delimiter", options.delimiter,
                     delimited + "the field delimiter, ',' (default), ';' (semicolon) or tab")
        ->type_name("DELIMITER")
        ->check(OneOf({",", ";", "semicolon", "tab", "\t"}, "',', ';' (semicolon) or tab"));
    import->add_flag("--decimal-comma", options.decimalComma,
                     delimited + "numbers with a decimal comma (needs another delimiter)");
    import->add_flag("--bom", options.byteOrderMark,
                     delimited + "begin with a UTF-8 byte-order mark");
    import
        ->add_option("--vertical", options.vertical,
                     FormatNames(Format::Survey) +
                         ": vertical angles read as zenith angles (default) or as elevations "
                         "above the horizon")
        ->type_name("zenith|elevation")
        ->check(OneOf({"zenith", "elevation"}, "zenith or elevation"));
    const std::string survey = FormatNames(Format::Survey) + ": ";
    import
        ->add_option("--tolerance", options.tolerance,
                     survey + "the most two positions of a point may differ, across and in "
                              "height, in metres (default 0.05,0.05)")
        ->type_name("H[,V]");
    import
        ->add_option("--ratio", options.ratio,
                     survey + "the least relative misclosure of a traverse, N of 1:N (default "
                              "2000)")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    import
        ->add_option("--angle-tolerance", options.angleTolerance,
                     survey + "a traverse's angular misclosure within SECONDS times the root of "
                              "its number of legs (default 60)")
        ->type_name("SECONDS")
        ->check(CLI::PositiveNumber);
    import->add_flag("--sight-lines", options.sightLines,
                     FormatNames(Format::SightLines) +
                         ": a line from each station to each point it observed");
    import
        ->add_option("--crs", options.crs,
                     FormatNames(Format::Crs) +
                         ": the system of the book's coordinates, as PROJ takes it: EPSG:N, a WKT "
                         "file, a PROJ string (without it they are local)")
        ->type_name("CRS")
        ->check(NotEmpty());
    import
        ->add_option("--to-crs", options.toCrs,
                     FormatNames(Format::ToCrs) +
                         ": the points transformed to this system (needs --crs); a geographic "
                         "one for " +
                         FormatNames(Format::Geographic) + " only")
        ->type_name("CRS")
        ->check(NotEmpty());
    import->add_flag("--allow-ballpark", options.allowBallpark,
                     "--to-crs and kml: take a ballpark transformation, where PROJ knows no "
                     "datum shift between the systems");
    import
        ->add_option("--precision", options.precision,
                     FormatNames(Format::Precision) + ": decimals of the values computed from "
                                                      "observations, 0 to 9 (default 4)")
        ->type_name("N")
        ->check(CLI::Range(0, kMaxDecimals));
    import
        ->add_option("--text-height", options.textHeight,
                     FormatNames(Format::TextHeight) +
                         ": the height of the points' attributes (name, height, code) in metres, "
                         "above 0 (default 1)")
        ->type_name("METRES");
    // Giving --trace together with --format is a parse error, because the trace replaces the
    // formatted report.
    CLI::Option* format = import->get_option("--format");
    import->add_flag("--trace", options.trace, "Print the raw calls on the import target instead")
        ->excludes(format);
    std::string codeStartPos, mode;
    // Both stay text: the plug-in validates them as edits in its dialog.
    CLI::Option* codeStartPosOption =
        import
            ->add_option("--code-start-pos", codeStartPos,
                         "The code start position for this run (not saved)")
            ->type_name("N");
    // Kept so that count() can later tell an absent --mode from a given one.
    CLI::Option* modeOption =
        import->add_option("--mode", mode, "The operating mode for this run (not saved)")
            ->type_name("0|1")
            ->check(OneOf({"0", "1"}, "0 or 1"));
    import
        ->add_option("-o,--output", options.output,
                     "Write the report to this file, replaced only on status 0 or 4")
        ->check(NotEmpty());
    import->add_flag("--strict", options.strict,
                     "Exit with status 1 on any file not imported, warning (a check beyond its "
                     "tolerance among them) or refused value");
    import->add_flag("--all-warnings", options.allWarnings,
                     "Every warning on standard error, not only the first 20 of a kind a file");
    // Stays empty when --encoding is absent. In that case, if no kTextEncodings row matches,
    // options.encoding keeps its default.
    std::string encoding;
    import
        ->add_option("--encoding", encoding,
                     "The field books' encoding: cp866 (the plug-in's, default), or cp1251 or "
                     "utf-8, converted to code page 866 for the plug-in")
        ->type_name("cp866|cp1251|utf-8")
        ->check(OneOf({"cp866", "cp1251", "utf-8"}, "cp866, cp1251 or utf-8"));
    import->add_option("FILE", options.files,
                       "Field books; - for standard input (default: standard input when it is "
                       "a pipe or a file, else the bundled example)");

    // Without "set", this subcommand shows the list. set->parsed() at the end picks between
    // showing and changing.
    CLI::App* settings = app.add_subcommand("settings", "Show the plug-in's settings list");
    CLI::App* set =
        settings->add_subcommand("set", "Change one setting: code-start-pos N, or mode 0|1");
    set->add_option("NAME", options.setName, "code-start-pos or mode")
        ->required()
        ->check(OneOf({"code-start-pos", "mode"}, "code-start-pos or mode"));
    set->add_option("VALUE", options.setValue, "The new value")->required();

    app.add_subcommand("info", "Show the plug-in's name, identifier, version and file filter");
    CLI::App* help = app.add_subcommand("help", "Show the help of a command, or this help");
    std::vector<std::string> helpPath;
    // A path such as {"settings", "set"} picks the nested command whose help is shown.
    help->add_option("COMMAND", helpPath, "import, settings, settings set or info");

    // CLI11 signals help and version requests by throwing. app.exit prints the help or version and
    // returns its status.
    try {
        app.parse(int(pointers.size()), pointers.data());
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp, CallForAllHelp and CallForVersion derive from CLI::ParseError, so they must
        // be caught first. Otherwise a help request would be reported as a usage error.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // The message goes to standard error, and the exit status is 2, as the footer lists for
        // usage errors.
        ReportUsageError(app, e, std::cerr);
        return kUsage;
    }

    if (help->parsed()) {
        // ShowHelp returning false, as for an unknown command path, is a usage error.
        return ShowHelp(app, helpPath, std::cout, std::cerr) ? kOk : kUsage;
    }
    if (import->parsed()) {
        // Only options actually given reach Options. An option that is not given leaves its
        // Options field untouched, apart from checking that it was entered.
        if (codeStartPosOption->count() != 0)
            options.codeStartPos = codeStartPos;
        if (modeOption->count() != 0)
            options.mode = mode;
        // Maps the --encoding spelling to its value. Rows that do not match change nothing.
        for (const TextEncodingRow& row : kTextEncodings)
            if (encoding == row.option)
                options.encoding = row.encoding;
        return RunImport(options);
    }
    if (app.got_subcommand("info"))
        return RunInfo(options);
    // Only "settings" is left here, because exactly one subcommand was required and help, import
    // and info have returned above.
    return RunSettings(options, set->parsed());
}

} // namespace
} // namespace mv72::host

int main(int argc, char** argv) {
    // Lives until main returns, so it spans both Run and the error written in the catch below.
    const mv72::host::ConsoleIostreams console;
    try {
        return mv72::host::Run(argc, argv);
    } catch (const std::exception& e) {
        // Any std::exception that escapes Run is printed with the program's name and turned into
        // kFailed instead of ending the process uncaught.
        std::cerr << "mv72-host: error: " << e.what() << '\n';
        return mv72::host::kFailed;
    }
}
