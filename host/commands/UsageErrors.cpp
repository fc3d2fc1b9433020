#include "commands/UsageErrors.h"

#include "commands/Suggestion.h"

#include <vector>

namespace mv72::host {

namespace {

constexpr const char* kPrefix = "mv72-host: ";

// The commands the parser entered: the program, then each command inside the one before.
std::vector<const CLI::App*> EnteredCommands(const CLI::App& app) {
    std::vector<const CLI::App*> entered{&app};
    while (!entered.back()->get_subcommands().empty())
        entered.push_back(entered.back()->get_subcommands().front());
    return entered;
}

void SeeHelp(const CLI::App* command, std::ostream& err) {
    const std::string typed = TypedCommand(command);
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

std::string TypedCommand(const CLI::App* command) {
    std::string typed = command->get_name();
    while ((command = command->get_parent()) != nullptr)
        typed = command->get_name() + " " + typed;
    return typed;
}

void ReportUnknownCommand(const CLI::App& within, const std::string& word, std::ostream& err) {
    err << kPrefix << UnknownCommand(within, word) << '\n';
    SeeHelp(&within, err);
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

} // namespace mv72::host
