// What every command begins and ends with: the settings file, the plug-in, and the one place
// its failure is said.
#pragma once

#include "commands/Commands.h"
#include "failure/Failure.h"
#include "kit/LoadedPlugin.h"
#include "settings/SettingsFile.h"

#include <exception>
#include <memory>
#include <string>

namespace mv72::host {

// Each line of `failure` on standard error after "mv72-host: "; its status. Every command
// ends here on a Failure.
int Said(const Failure& failure);

// For an edit, the file stays locked against other editors until the result ends.
SettingsFile LoadSettingsFile(const Options& options, bool forEdit = false);

// The library named by --plugin, or the one beside the program.
std::filesystem::path PluginPath(const Options& options);

// The plug-in from --plugin or beside the program; a Failure with kNoPlugin says why not.
std::unique_ptr<LoadedPlugin> LoadPlugin(const Options& options);

// "error: the plug-in failed <where>: <what>".
Failure PluginFailure(const std::string& where, const std::string& what);

// Calls `call(plugin)` through the catcher at the plug-in's boundary: what the plug-in throws
// ends the command as PluginFailure(where, ...). A Failure of the host's own code inside `call`
// is kept from that catcher, and goes on once the call is out of the plug-in.
template <class Call> void RunPlugin(LoadedPlugin& loaded, const std::string& where, Call&& call) {
    std::exception_ptr own;
    const auto failure = loaded.Run([&](Plugin::IGroundBasedMIP& plugin) {
        try {
            call(plugin);
        } catch (const Failure&) {
            own = std::current_exception();
        }
    });
    if (failure)
        throw PluginFailure(where, *failure);
    if (own)
        std::rethrow_exception(own);
}

} // namespace mv72::host
