// The plug-in's two settings as a host stores and shows them: their keys in the settings file,
// the ids of their items in the plug-in's property list, and the values the plug-in holds.
#pragma once

#include <string_view>

namespace mv72::host {

// The keys the plug-in reads and writes through a settings store.
inline constexpr wchar_t kCodeStartPosKey[] = L"CodeStartPos";
inline constexpr wchar_t kModeKey[] = L"vAnglvDist";
inline constexpr const char* kSettingKeys[] = {"CodeStartPos", "vAnglvDist"};

// A setting as a command names it, code-start-pos or mode, with the `--` of an option or
// without.
inline std::string_view SettingName(std::string_view given) {
    return given.substr(0, 2) == "--" ? given.substr(2) : given;
}

// The key of a setting that a command names.
inline const char* SettingKey(std::string_view given) {
    return SettingName(given) == "mode" ? kSettingKeys[1] : kSettingKeys[0];
}

// The items of the plug-in's property list.
enum PropertyId : int {
    kCodeStartPosProperty = 0,
    kModeProperty = 1,
};

// The settings the plug-in imports with, as it saves them.
struct PluginSettings {
    int codeStartPos = 0;
    int mode = 0;
};

} // namespace mv72::host
