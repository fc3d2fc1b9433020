#include "system/System.h"

#include "kit/Text.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace mv72::host::system {

std::filesystem::path ConfigDirectory() {
    if (const wchar_t* appData = ::_wgetenv(L"APPDATA"); appData && *appData)
        return std::filesystem::path(appData) / L"MV72";
    return std::filesystem::current_path() / L".mv72";
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // The narrow arguments are in the ANSI code page; the wide ones hold every character.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void PrepareConsole() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

// Windows has no limit on a process's address space to fit into.
void FitThreadsToAddressLimit() {}

bool IsTerminal(std::FILE* stream) {
    return ::_isatty(::_fileno(stream)) != 0;
}

namespace {

// The console behind a stream, or null when the stream goes elsewhere.
HANDLE ConsoleHandle(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

WideWriter ConsoleWriter(std::FILE* stream) {
    const HANDLE console = ConsoleHandle(stream);
    if (!console)
        return {};
    return [console](std::wstring_view text) {
        constexpr std::size_t kMost = 8192; // a console takes only so much in one call
        while (!text.empty()) {
            std::size_t count = std::min(text.size(), kMost);
            if (count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] < 0xDC00)
                --count; // a surrogate pair stays in one call
            DWORD written = 0;
            if (!::WriteConsoleW(console, text.data(), DWORD(count), &written, nullptr) ||
                written == 0)
                return false;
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
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool TakesEscapeCodes(std::FILE* stream) {
    const HANDLE console = ConsoleHandle(stream);
    DWORD mode = 0;
    if (!console || !::GetConsoleMode(console, &mode))
        return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments) {
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        if (argument.find_first_of("*?") == std::string::npos) {
            expanded.push_back(argument);
            continue;
        }
        const std::wstring pattern = Wide(argument);
        const std::size_t slash = pattern.find_last_of(L"\\/:");
        const std::wstring folder =
            slash == std::wstring::npos ? L"" : pattern.substr(0, slash + 1);
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        if (const HANDLE first = ::FindFirstFileW(pattern.c_str(), &found);
            first != INVALID_HANDLE_VALUE) {
            const std::unique_ptr<void, decltype(&::FindClose)> search(first, &::FindClose);
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    names.push_back(found.cFileName);
            } while (::FindNextFileW(search.get(), &found));
        }
        if (names.empty()) {
            expanded.push_back(argument); // so that the error names it
            continue;
        }
        std::sort(names.begin(), names.end());
        for (const std::wstring& name : names)
            expanded.push_back(Utf8(folder + name));
    }
    return expanded;
}

} // namespace mv72::host::system
