#include "commands/Help.h"

#include "commands/UsageErrors.h"

#include <algorithm>

namespace mv72::host {

bool ShowHelp(const CLI::App& app, const std::vector<std::string>& path, std::ostream& out,
              std::ostream& err) {
    const CLI::App* command = &app;
    for (const std::string& word : path) {
        const std::vector<const CLI::App*> inside = command->get_subcommands({});
        const auto found = std::find_if(inside.begin(), inside.end(),
                                        [&](const CLI::App* c) { return c->get_name() == word; });
        if (found == inside.end()) {
            ReportUnknownCommand(*command, word, err);
            return false;
        }
        command = *found;
    }
    // Asked directly of the formatter: App::help would show the help of the command parsed
    // last, `help` itself.
    out << command->get_formatter()->make_help(command, TypedCommand(command),
                                               CLI::AppFormatMode::Normal);
    return true;
}

} // namespace mv72::host
