// The system calls a host needs to load the plug-in: shared libraries and the running
// program's folder. The kit is installed apart from the host, so it carries this OS code of its
// own (LibraryLoadingLinux.cpp, LibraryLoadingWindows.cpp) rather than use host/system/; the
// reference host takes the program's folder from here too, for its bundled examples.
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
