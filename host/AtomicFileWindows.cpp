#include "AtomicFile.h"

#include <windows.h>

#include <io.h>

namespace mv72::host::system {

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.u8string() + ": Windows error " + std::to_string(::GetLastError());
}

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

unsigned long CurrentProcessId() {
    return ::GetCurrentProcessId();
}

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode, std::string& error) {
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && mode == Mode::Shared)
        file = ::CreateFileW(lockFile.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Reason("cannot open", lockFile);
        return;
    }
    OVERLAPPED start = {};
    const DWORD flags = mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!::LockFileEx(file, flags, 0, 1, 0, &start)) {
        error = Reason("cannot lock", lockFile);
        ::CloseHandle(file);
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
    if (!Held())
        return;
    OVERLAPPED start = {};
    ::UnlockFileEx(Handle(m_handle), 0, 1, 0, &start);
    ::CloseHandle(Handle(m_handle));
}

// Another program (a virus scanner, an editor) may hold the file open for a moment and make the
// replacement fail; such a moment passes.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD code = ::GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == 100)
            return false;
        ::Sleep(10);
        ::SetLastError(code);
    }
}

bool SyncAndClose(FilePtr file) {
    const bool synced = std::fflush(file.get()) == 0 && ::_commit(::_fileno(file.get())) == 0;
    return std::fclose(file.release()) == 0 && synced;
}

} // namespace mv72::host::system
