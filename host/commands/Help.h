// `help COMMAND...`: the help of any command, asked for by name.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace mv72::host {

// Writes to `out` the help of the command that `path` names from `app`, as --help after it
// does; false after writing the usage error for the first word that names none.
bool ShowHelp(const CLI::App& app, const std::vector<std::string>& path, std::ostream& out,
              std::ostream& err);

} // namespace mv72::host
