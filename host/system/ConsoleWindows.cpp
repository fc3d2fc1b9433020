/*
 * Adapts the Windows console. PrepareConsole makes standard output and error pass UTF-8 bytes
 * unchanged. ConsoleHandle tells a real console, where GetConsoleMode succeeds, from a redirected
 * stream. ConsoleWriter, TerminalWidth and TakesEscapeCodes act only on a real console and
 * otherwise return nothing, 0 or false.
 */
#include "system/Console.h"

#include "kit/Text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace mv72::host::system {

void PrepareConsole() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool IsTerminal(std::FILE* stream) {
    return ::_isatty(::_fileno(stream)) != 0;
}

namespace {

// The console behind a stream, or null when the stream goes elsewhere.
HANDLE ConsoleHandle(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails on a file or pipe, which yields null.
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

WideWriter ConsoleWriter(std::FILE* stream) {
    const HANDLE console = ConsoleHandle(stream);
    if (!console)
        return {};
    // The handle is copied into the writer, which does not close it.
    return [console](std::wstring_view text) {
        constexpr std::size_t kMost = 8192; // a console takes only so much in one call
        while (!text.empty()) {
            std::size_t count = std::min(text.size(), kMost);
            // With kMost 8192 and a high surrogate at index 8191, 8191 units go now and the pair
            // goes whole in the next call.
            if (count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] < 0xDC00)
                --count; // a surrogate pair stays in one call
            DWORD written = 0;
            // Stopping on zero written keeps a console that accepts nothing from looping forever.
            if (!::WriteConsoleW(console, text.data(), DWORD(count), &written, nullptr) ||
                written == 0)
                return false;
            // The bound keeps a written count above what was passed from running past the text.
            text.remove_prefix(std::min<std::size_t>(written, text.size()));
        }
        return true;
    };
}

int TerminalWidth(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE console = ConsoleHandle(stream);
    if (!console || !::GetConsoleScreenBufferInfo(console, &info))
        return 0;
    // Gives the visible window's width, not the buffer's: Left 0 and Right 119 give 120.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool TakesEscapeCodes(std::FILE* stream) {
    const HANDLE console = ConsoleHandle(stream);
    DWORD mode = 0;
    if (!console || !::GetConsoleMode(console, &mode))
        return false;
    // When the mode is off, it is asked for, and the answer is whether that was granted.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

} // namespace mv72::host::system
