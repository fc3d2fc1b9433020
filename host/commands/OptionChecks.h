// The checks of option values the command line runs before any command: one of a few names,
// not empty.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace mv72::host {

// Takes one of `names`; any other value is refused as not `shown` (the choices as the help
// words them), with the closest name of more than one character suggested.
CLI::Validator OneOf(std::vector<std::string> names, std::string shown);

// Refuses an empty value, which would otherwise pass for the option left out.
CLI::Validator NotEmpty();

// The arguments with each `--name=` that has nothing after the sign given as `--name` and an
// empty word: the parser would take the next word for its value (a field book, for `--output=`),
// while an empty word reaches the option's checks.
std::vector<std::string> EmptyValuesApart(std::vector<std::string> arguments);

} // namespace mv72::host
