/*
 * Gives the Windows side of the process: the settings folder under APPDATA, the arguments rebuilt
 * as UTF-8 from the wide command line, and the wildcard expansion that the shell leaves undone,
 * with conversions through Utf8 and Wide.
 */
#include "system/Process.h"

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
    // Null when the command line cannot be split; the narrow argv is returned unchanged then.
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

// Windows has no limit on a process's address space to fit into.
void FitThreadsToAddressLimit() {}

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments) {
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        if (argument.find_first_of("*?") == std::string::npos) {
            expanded.push_back(argument);
            continue;
        }
        const std::wstring pattern = Wide(argument);
        // The folder part ends at the last backslash, slash or drive colon and keeps that
        // separator, since FindFirstFileW returns bare names: "C:\logs\*.txt" gives "C:\logs\",
        // and "a:*" gives "a:".
        const std::size_t slash = pattern.find_last_of(L"\\/:");
        const std::wstring folder =
            slash == std::wstring::npos ? L"" : pattern.substr(0, slash + 1);
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        if (const HANDLE first = ::FindFirstFileW(pattern.c_str(), &found);
            first != INVALID_HANDLE_VALUE) {
            const std::unique_ptr<void, decltype(&::FindClose)> search(first, &::FindClose);
            do {
                // Matching folders are left out, so only files are passed on.
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    names.push_back(found.cFileName);
            } while (::FindNextFileW(search.get(), &found));
        }
        if (names.empty()) {
            expanded.push_back(argument); // so that the error names it
            continue;
        }
        // The comparison is by wide character values, so it is case-sensitive and uppercase names
        // come before lowercase ones.
        std::sort(names.begin(), names.end());
        for (const std::wstring& name : names)
            expanded.push_back(Utf8(folder + name));
    }
    return expanded;
}

} // namespace mv72::host::system
