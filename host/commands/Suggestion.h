// What the command line says back to a mistake: the closest of a few names to a misspelled
// one, as command-line tools suggest them, and the usage errors built on it.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace mv72::host {

// The name fewest single-character edits away (insert, delete, replace, swap two neighbours),
// when that is at most a third of its length, at least one; otherwise empty.
std::string ClosestName(const std::string& typed, const std::vector<std::string>& names);

// Takes one of `names`; any other value is refused as not `shown` (the choices as the help
// words them), with the closest name of more than one character suggested.
CLI::Validator OneOf(std::vector<std::string> names, std::string shown);

// Refuses an empty value, which would otherwise pass for the option left out.
CLI::Validator NotEmpty();

// The arguments with each `--name=` that has nothing after the sign given as `--name` and an
// empty word: the parser would take the next word for its value (a field book, for `--output=`),
// while an empty word reaches the option's checks.
std::vector<std::string> EmptyValuesApart(std::vector<std::string> arguments);

// Writes the usage error of a failed parse of `app`'s command line, every line beginning with
// "mv72-host: ": an unexpected word as an unknown option or command with the closest one
// (`unknown option --fromat (did you mean --format?)`), else the parser's own message; then
// where the help of the command is.
void ReportUsageError(const CLI::App& app, const CLI::ParseError& error, std::ostream& err);

// `help COMMAND...`: writes to `out` the help of the command that `path` names from `app`, as
// --help after it does; false after writing the usage error for the first word that names none.
bool ShowHelp(const CLI::App& app, const std::vector<std::string>& path, std::ostream& out,
              std::ostream& err);

} // namespace mv72::host
