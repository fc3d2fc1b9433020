#include "commands/Session.h"

#include <iostream>

namespace mv72::host {

int Said(const Failure& failure) {
    for (const std::string& line : failure.Lines())
        std::cerr << "mv72-host: " << line << '\n';
    return failure.Status();
}

SettingsFile LoadSettingsFile(const Options& options, bool forEdit) {
    const std::filesystem::path path = options.settings.empty()
                                           ? SettingsFile::DefaultPath()
                                           : std::filesystem::u8path(options.settings);
    std::vector<std::string> problems;
    SettingsFile file =
        forEdit ? SettingsFile::LoadForEdit(path, problems) : SettingsFile::Load(path, problems);
    for (const std::string& problem : problems)
        std::cerr << "mv72-host: warning: " << problem << '\n';
    return file;
}

std::filesystem::path PluginPath(const Options& options) {
    if (options.plugin.empty())
        return PluginLibrary::DefaultPath();
    // A bare name would send the system's loader searching its library path; the user means
    // the file in the current folder.
    const std::filesystem::path path = std::filesystem::u8path(options.plugin);
    return path.has_parent_path() ? path : std::filesystem::path(".") / path;
}

std::unique_ptr<LoadedPlugin> LoadPlugin(const Options& options) {
    // The kit, installed apart for other hosts too, says why in a standard exception.
    try {
        return std::make_unique<LoadedPlugin>(PluginPath(options));
    } catch (const std::exception& e) {
        throw Failure(e.what(), kNoPlugin);
    }
}

Failure PluginFailure(const std::string& where, const std::string& what) {
    return Failure("error: the plug-in failed " + where + ": " +
                   (what.empty() ? "no description" : what));
}

} // namespace mv72::host
