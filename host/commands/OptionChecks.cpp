/*
 * Builds CLI11 validators, which pass a value by returning an empty string and refuse it with a
 * message, and splits `--name=` words so that an empty value reaches them.
 */
#include "commands/OptionChecks.h"

#include "commands/Suggestion.h"

#include <algorithm>

namespace mv72::host {

CLI::Validator OneOf(std::vector<std::string> names, std::string shown) {
    return CLI::Validator(
        [names = std::move(names), shown = std::move(shown)](std::string& value) -> std::string {
            if (std::find(names.begin(), names.end(), value) != names.end())
                return {};
            // A one-character name is as close to any other character as to the typed one.
            std::vector<std::string> words;
            std::copy_if(names.begin(), names.end(), std::back_inserter(words),
                         [](const std::string& name) { return name.size() > 1; });
            // E.g. names {"csv", "json"}, shown "a format", value "jsn": json is one insertion
            // away, within max(1, 4/3) = 1, giving "'jsn' is not a format (did you mean json?)".
            return "'" + value + "' is not " + shown + DidYouMean(value, words);
        },
        "");
}

CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& value) -> std::string { return value.empty() ? "the value is empty" : ""; },
        "");
}

std::vector<std::string> EmptyValuesApart(std::vector<std::string> arguments) {
    for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        std::string& word = arguments[i];
        // Only an '=' that is the last character counts, and a size above 3 leaves "--=" alone;
        // ++i steps past the inserted word, so "--output=" becomes "--output" and "", and the scan
        // stops at "--".
        if (word.size() > 3 && word.compare(0, 2, "--") == 0 && word.find('=') == word.size() - 1) {
            word.pop_back();
            arguments.insert(arguments.begin() + std::ptrdiff_t(++i), std::string());
        }
    }
    return arguments;
}

} // namespace mv72::host
