#include "system/Interruption.h"

#include <windows.h>

#include <array>
#include <io.h>
#include <mutex>
#include <string>

namespace mv72::host::system {

namespace {

// What Windows programs end with on Ctrl-C.
constexpr UINT kInterrupted = 0xC000013A;
// What a shell reports for a program that a closed pipe ended on Linux.
constexpr UINT kClosedOutput = 141;

// The console's handler runs on a thread of its own, so a lock is enough here.
std::mutex g_mutex;
std::array<std::wstring, 16> g_paths;
std::string g_cleanup;

[[noreturn]] void CleanUpAndEnd(UINT status) {
    // A bar being written finishes first.
    EndTerminalWriting([] { ::Sleep(1); });
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        for (const std::wstring& path : g_paths)
            if (!path.empty())
                ::DeleteFileW(path.c_str());
        if (!g_cleanup.empty()) {
            DWORD written = 0;
            ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), g_cleanup.data(), DWORD(g_cleanup.size()),
                        &written, nullptr);
        }
    }
    // Other threads may hold the C runtime's locks: nothing more of it runs.
    ::TerminateProcess(::GetCurrentProcess(), status);
    ::ExitProcess(status);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        CleanUpAndEnd(kInterrupted);
    default:
        return FALSE;
    }
}

} // namespace

void HandleInterruptions() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

RemovedIfInterrupted::RemovedIfInterrupted(const std::filesystem::path& path) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    for (std::size_t i = 0; i < g_paths.size(); ++i) {
        if (g_paths[i].empty()) {
            g_paths[i] = path.native();
            m_slot = int(i);
            return;
        }
    }
}

RemovedIfInterrupted::~RemovedIfInterrupted() {
    if (m_slot < 0)
        return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_paths[std::size_t(m_slot)].clear();
}

void SetTerminalCleanup(std::string_view text) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_cleanup.assign(text);
}

void EndForClosedOutput() {
    CleanUpAndEnd(kClosedOutput);
}

// The runtime's own reason is not to be relied on (wine's says EINVAL and keeps no system
// error), and nothing else makes a write to a pipe fail.
bool WriteHitClosedPipe(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

} // namespace mv72::host::system
