// mv72-host info: the plug-in's identity, read through its interface as a host reads it.
#include "commands/Commands.h"
#include "commands/Session.h"
#include "kit/Text.h"

#include "Plugin/Bstr.h"

#include <cstdio>
#include <iostream>

namespace mv72::host {

namespace {

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, as identifiers are usually written.
std::string FormatGuid(const GUID& id) {
    // 38 characters: braces, 32 hex digits and four dashes, plus the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(id.Data1), unsigned(id.Data2), unsigned(id.Data3), unsigned(id.Data4[0]),
                  unsigned(id.Data4[1]), unsigned(id.Data4[2]), unsigned(id.Data4[3]),
                  unsigned(id.Data4[4]), unsigned(id.Data4[5]), unsigned(id.Data4[6]),
                  unsigned(id.Data4[7]));
    return text;
}

// The returned BSTR is taken over by Plugin::UniqueBstr before it is converted to UTF-8.
std::string Adopted(BSTR text) {
    return Utf8(Plugin::ToWString(Plugin::UniqueBstr(text)));
}

int Info(const Options& options) {
    const std::filesystem::path path = PluginPath(options);
    const std::unique_ptr<LoadedPlugin> loaded = LoadPlugin(options);
    // Built whole and written only after RunPlugin returns, so a Failure on the way leaves
    // standard output empty.
    std::string text = "library:     " + path.u8string() + '\n';
    RunPlugin(*loaded, "telling who it is", [&](Plugin::IGroundBasedMIP& plugin) {
        text += "name:        " + Adopted(plugin.GetName()) + '\n';
        text += "identifier:  " + FormatGuid(plugin.GetId()) + '\n';
        text += "version:     " + std::to_string(plugin.GetVersion()) + '\n';
        text += "file filter: " + Adopted(plugin.GetFileFilter()) + '\n';
        text += "format name: " + Adopted(plugin.GetFormatName()) + '\n';
    });
    std::cout << text;
    return kOk;
}

} // namespace

// Said reports the Failure on standard error and its result becomes the exit status.
int RunInfo(const Options& options) {
    try {
        return Info(options);
    } catch (const Failure& failure) {
        return Said(failure);
    }
}

} // namespace mv72::host
