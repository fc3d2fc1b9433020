// What the command line says back to a mistake: the usage errors, every line beginning with
// "mv72-host: ", with the closest name to a misspelled one and where the help is.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace mv72::host {

// Writes the usage error of a failed parse of `app`'s command line: an unexpected word as an
// unknown option or command with the closest one (`unknown option --fromat (did you mean
// --format?)`), else the parser's own message; then where the help of the command is.
void ReportUsageError(const CLI::App& app, const CLI::ParseError& error, std::ostream& err);

// Writes that `word` names no command inside `within`, with the closest one, and where the
// help of `within` is.
void ReportUnknownCommand(const CLI::App& within, const std::string& word, std::ostream& err);

// "mv72-host settings set": the command as it is typed.
std::string TypedCommand(const CLI::App* command);

} // namespace mv72::host
