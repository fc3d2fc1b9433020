// The console as the reference host uses it: UTF-8 out, terminals and their width, escape
// codes, and the Windows console's own wide text.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace mv72::host::system {

// Standard output and error carry UTF-8 bytes exactly as written.
void PrepareConsole();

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

} // namespace mv72::host::system
