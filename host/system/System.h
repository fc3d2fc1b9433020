// The reference host's thin platform layer: the user's configuration folder, the program's
// arguments and the console. Loading the plug-in is the kit's (LibraryLoading.h).
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host::system {

// Where this host keeps its settings: %APPDATA%\MV72 or $XDG_CONFIG_HOME/mv72 (~/.config/mv72).
std::filesystem::path ConfigDirectory();

// The program's arguments as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard output and error carry UTF-8 bytes exactly as written.
void PrepareConsole();

// Under a limit on the process's address space, threads take their memory from the shared heap
// and smaller stacks: the C library's own heap for each thread reserves 64 MiB up front, and
// where that fails it tries again on every allocation, which makes a run crawl.
void FitThreadsToAddressLimit();

bool IsTerminal(std::FILE* stream);

// Writes wide text to a console; false when the console refuses it.
using WideWriter = std::function<bool(std::wstring_view)>;
// The console's own wide-text call for the stream, or none when the stream is not a console
// that needs it (redirected, or a terminal that takes UTF-8 bytes as they are).
WideWriter ConsoleWriter(std::FILE* stream);

// The terminal's width in columns, or 0 when it cannot tell.
int TerminalWidth(std::FILE* stream);

// Whether the terminal takes escape codes (turning them on where they must be asked for).
bool TakesEscapeCodes(std::FILE* stream);

// FILE arguments with their wildcards (* and ?) expanded where the shell leaves that to the
// program (Windows): the matching files, sorted, in the argument's folder; an argument that
// matches nothing stays as it is.
std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments);

} // namespace mv72::host::system
