// What both commands begin with: the settings file and the plug-in.
#pragma once

#include "commands/Commands.h"
#include "kit/LoadedPlugin.h"
#include "settings/SettingsFile.h"

#include <memory>
#include <string>

namespace mv72::host {

// For an edit, the file stays locked against other editors until the result ends.
SettingsFile LoadSettingsFile(const Options& options, bool forEdit = false);

// The library named by --plugin, or the one beside the program.
std::filesystem::path PluginPath(const Options& options);

// The plug-in from --plugin or beside the program; null after saying why on standard error.
std::unique_ptr<LoadedPlugin> LoadPlugin(const Options& options);

// "mv72-host: error: the plug-in failed ...: <what>" on standard error.
void ReportPluginFailure(const std::string& where, const std::string& what);

} // namespace mv72::host
