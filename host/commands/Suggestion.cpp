#include "commands/Suggestion.h"

#include <algorithm>

namespace mv72::host {

namespace {

constexpr const char* kPrefix = "mv72-host: ";

// Optimal string alignment distance.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names) {
    const std::string closest = ClosestName(typed, names);
    return closest.empty() ? "" : " (did you mean " + closest + "?)";
}

// The commands the parser entered: the program, then each command inside the one before.
std::vector<const CLI::App*> EnteredCommands(const CLI::App& app) {
    std::vector<const CLI::App*> entered{&app};
    while (!entered.back()->get_subcommands().empty())
        entered.push_back(entered.back()->get_subcommands().front());
    return entered;
}

// "mv72-host settings set": the command as it is typed.
std::string Typed(const CLI::App* command) {
    std::string typed = command->get_name();
    while ((command = command->get_parent()) != nullptr)
        typed = command->get_name() + " " + typed;
    return typed;
}

void SeeHelp(const CLI::App* command, std::ostream& err) {
    const std::string typed = Typed(command);
    const std::size_t program = typed.find(' ');
    err << kPrefix << "see 'mv72-host help"
        << (program == std::string::npos ? "" : typed.substr(program)) << "'\n";
}

std::string UnknownCommand(const CLI::App& within, const std::string& word) {
    std::vector<std::string> names;
    for (const CLI::App* command : within.get_subcommands({}))
        names.push_back(command->get_name());
    return "unknown command '" + word + "'" + DidYouMean(word, names);
}

// The closest long option any of `entered` takes (after a command, the program's own options
// count too); a one-letter option is as close to any other letter as to the typed one.
std::string UnknownOption(const std::vector<const CLI::App*>& entered, const std::string& word) {
    std::vector<std::string> names;
    for (const CLI::App* command : entered)
        for (const CLI::Option* option : command->get_options())
            for (const std::string& name : option->get_lnames())
                names.push_back("--" + name);
    const std::string option = word.substr(0, word.find('='));
    return "unknown option " + option + DidYouMean(option, names);
}

} // namespace

std::string ClosestName(const std::string& typed, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& name : names) {
        const std::size_t distance = EditDistance(typed, name);
        const std::size_t allowed = std::max<std::size_t>(1, name.size() / 3);
        if (distance <= allowed && (best.empty() || distance < bestDistance)) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

CLI::Validator OneOf(std::vector<std::string> names, std::string shown) {
    return CLI::Validator(
        [names = std::move(names), shown = std::move(shown)](std::string& value) -> std::string {
            if (std::find(names.begin(), names.end(), value) != names.end())
                return {};
            // A one-character name is as close to any other character as to the typed one.
            std::vector<std::string> words;
            std::copy_if(names.begin(), names.end(), std::back_inserter(words),
                         [](const std::string& name) { return name.size() > 1; });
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
        if (word.size() > 3 && word.compare(0, 2, "--") == 0 && word.find('=') == word.size() - 1) {
            word.pop_back();
            arguments.insert(arguments.begin() + std::ptrdiff_t(++i), std::string());
        }
    }
    return arguments;
}

void ReportUsageError(const CLI::App& app, const CLI::ParseError& error, std::ostream& err) {
    const std::vector<const CLI::App*> entered = EnteredCommands(app);
    // The parser keeps the words it could not place with the command that gave up on them.
    std::string word;
    for (const CLI::App* command : entered)
        for (const std::string& rest : command->remaining())
            if (word.empty() && rest != "--")
                word = rest;
    const CLI::App* last = entered.back();
    if (word.empty())
        err << kPrefix << error.what() << '\n';
    else if (word[0] == '-')
        err << kPrefix << UnknownOption(entered, word) << '\n';
    else if (!last->get_subcommands({}).empty())
        err << kPrefix << UnknownCommand(*last, word) << '\n';
    else
        err << kPrefix << "unexpected argument '" << word << "'\n";
    SeeHelp(last, err);
}

bool ShowHelp(const CLI::App& app, const std::vector<std::string>& path, std::ostream& out,
              std::ostream& err) {
    const CLI::App* command = &app;
    for (const std::string& word : path) {
        const std::vector<const CLI::App*> inside = command->get_subcommands({});
        const auto found = std::find_if(inside.begin(), inside.end(),
                                        [&](const CLI::App* c) { return c->get_name() == word; });
        if (found == inside.end()) {
            err << kPrefix << UnknownCommand(*command, word) << '\n';
            SeeHelp(command, err);
            return false;
        }
        command = *found;
    }
    // Asked directly of the formatter: App::help would show the help of the command parsed
    // last, `help` itself.
    out << command->get_formatter()->make_help(command, Typed(command), CLI::AppFormatMode::Normal);
    return true;
}

} // namespace mv72::host
