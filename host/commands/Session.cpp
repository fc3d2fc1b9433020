#include "commands/Session.h"

#include <iostream>

namespace mv72::host {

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
    const std::filesystem::path path = PluginPath(options);
    std::unique_ptr<LoadedPlugin> loaded;
    try {
        loaded = std::make_unique<LoadedPlugin>(path);
    } catch (const std::exception& e) {
        std::cerr << "mv72-host: " << e.what() << '\n';
        return nullptr;
    }
    return loaded;
}

void ReportPluginFailure(const std::string& where, const std::string& what) {
    std::cerr << "mv72-host: error: the plug-in failed " << where << ": "
              << (what.empty() ? "no description" : what) << '\n';
}

} // namespace mv72::host
