// The process as the reference host sees it: its arguments, the user's configuration folder,
// and what the system gives its threads. Loading the plug-in and the running program's folder
// (system::ExecutableDirectory) are the kit's, in kit/LibraryLoading.h: the kit is installed
// apart and needs them itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mv72::host::system {

// Where this host keeps its settings: %APPDATA%\MV72 or $XDG_CONFIG_HOME/mv72 (~/.config/mv72).
std::filesystem::path ConfigDirectory();

// The program's arguments as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// FILE arguments with their wildcards (* and ?) expanded where the shell leaves that to the
// program (Windows): the matching files, sorted, in the argument's folder; an argument that
// matches nothing stays as it is.
std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments);

// Under a limit on the process's address space, threads take their memory from the shared heap
// and smaller stacks: the C library's own heap for each thread reserves 64 MiB up front, and
// where that fails it tries again on every allocation, which makes a run crawl.
void FitThreadsToAddressLimit();

} // namespace mv72::host::system
