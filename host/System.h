// The host's thin platform layer: shared libraries, the program's location, the user's
// configuration folder and the console.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace mv72::host::system {

// Null on failure, with the system's reason in `error`.
void* OpenLibrary(const std::filesystem::path& path, std::string& error);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

// The folder of the running program.
std::filesystem::path ExecutableDirectory();

// The library file name of the plug-in on this platform.
const char* PluginFileName();

// Where this host keeps its settings: %APPDATA%\MV72 or $XDG_CONFIG_HOME/mv72 (~/.config/mv72).
std::filesystem::path ConfigDirectory();

// The program's arguments as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard output and error carry UTF-8 bytes exactly as written.
void PrepareConsole();

bool IsTerminal(std::FILE* stream);

} // namespace mv72::host::system
