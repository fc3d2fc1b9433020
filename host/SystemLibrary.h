// The host's thin platform layer: shared libraries and the program's own location.
#pragma once

#include <filesystem>
#include <string>

namespace mv72::host::system {

// Null on failure, with the system's reason in `error`.
void* OpenLibrary(const std::filesystem::path& path, std::string& error);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

// The folder of the running program.
std::filesystem::path ExecutableDirectory();

// The library file name of the plug-in on this platform.
const char* PluginFileName();

} // namespace mv72::host::system
