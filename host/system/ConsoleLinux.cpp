#include "system/Console.h"

#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace mv72::host::system {

void PrepareConsole() {}

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

WideWriter ConsoleWriter(std::FILE*) {
    return {}; // terminals here take UTF-8 bytes
}

int TerminalWidth(std::FILE* stream) {
    winsize size{};
    return ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

bool TakesEscapeCodes(std::FILE*) {
    const char* term = std::getenv("TERM");
    return term && *term; // TERM=dumb is answered above this layer
}

} // namespace mv72::host::system
