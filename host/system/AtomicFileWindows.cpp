/*
 * Provides the Windows side of file locking and replacement. FileLock holds a LockFileEx lock on
 * the first byte of the lock file. FindDestination opens the name once to tell disk files from
 * devices and pipes, which are written through. A replacement is always a named file beside the
 * target, made by CreateBeside. MoveOver retries it over the target while another program briefly
 * holds the file. Errors pass between steps through GetLastError, which PublishReplacement
 * restores after its own clean-up calls.
 */
#include "system/AtomicFile.h"

#include "failure/Failure.h"

#include "system/HandleStream.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace mv72::host::system {

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path) {
    // Gives the bare error number; WindowsError below gives the system's text.
    return what + " " + path.u8string() + ": Windows error " + std::to_string(::GetLastError());
}

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

unsigned long CurrentProcessId() {
    return ::GetCurrentProcessId();
}

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode) {
    // Every kind of sharing lets any number of processes open the lock file; only the byte lock
    // decides who waits.
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A lock file that only others may write can still be opened for reading and take a shared
    // lock.
    if (file == INVALID_HANDLE_VALUE && mode == Mode::Shared)
        file = ::CreateFileW(lockFile.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Failure(Reason("cannot open", lockFile));
    // A zeroed OVERLAPPED means offset 0: every lock covers the same single byte, so shared and
    // exclusive ones meet there.
    OVERLAPPED start = {};
    const DWORD flags = mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    // Without LOCKFILE_FAIL_IMMEDIATELY the call waits until the lock is granted.
    if (!::LockFileEx(file, flags, 0, 1, 0, &start)) {
        // Built before CloseHandle, which may change the last error the message reads.
        const Failure failed(Reason("cannot lock", lockFile));
        ::CloseHandle(file);
        throw failed;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
    if (!Held())
        return;
    // Unlocks the same one-byte range before the handle closes.
    OVERLAPPED start = {};
    ::UnlockFileEx(Handle(m_handle), 0, 1, 0, &start);
    ::CloseHandle(Handle(m_handle));
}

namespace {

std::string WindowsError(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A failed call leaves `text` null and `length` 0, giving an empty message.
    std::wstring message(text ? text : L"", length);
    ::LocalFree(text);
    // Trims the trailing line break and period: "Access is denied.\r\n" becomes "Access is
    // denied".
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return "Windows error " + std::to_string(code);
    // Converts the wide text to UTF-8 through path.
    return std::filesystem::path(message).u8string();
}

} // namespace

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteThrough(const std::filesystem::path& target, Destination& destination,
                  std::string& error) {
    // OPEN_EXISTING: writing through never creates anything.
    const HANDLE through =
        ::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (through == INVALID_HANDLE_VALUE) {
        error = WindowsError(::GetLastError());
        return false;
    }
    destination.through = StreamOfHandle(through, _O_WRONLY, "wb");
    if (!destination.through)
        error = LastErrorText();
    return destination.through != nullptr;
}

// \\.\pipe\name and other names in the device space: a pipe must not be opened twice, since
// each opening is a client of its own.
bool InDeviceSpace(const std::wstring& path) {
    // Takes both slash kinds: \\.\pipe\x and //./pipe/x both match. More than four characters are
    // needed, so a name follows the prefix.
    return path.size() > 4 && (path[0] == L'\\' || path[0] == L'/') &&
           (path[1] == L'\\' || path[1] == L'/') && path[2] == L'.' &&
           (path[3] == L'\\' || path[3] == L'/');
}

// The file's own path, with links followed; empty when the system cannot tell.
std::filesystem::path FinalPath(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), DWORD(path.size()), 0);
    // A buffer that is too small makes the call return the size it needs, so the call is made
    // again at that size.
    if (length >= path.size()) {
        path.resize(length);
        length = ::GetFinalPathNameByHandleW(file, path.data(), DWORD(path.size()), 0);
    }
    // A result that still does not fit, or 0 for failure, gives the empty path callers fall back
    // from.
    return length > 0 && length < path.size() ? std::filesystem::path(path.substr(0, length))
                                              : std::filesystem::path();
}

} // namespace

bool FindDestination(const std::filesystem::path& target, Destination& destination,
                     std::string& error) {
    if (InDeviceSpace(target.native()))
        return WriteThrough(target, destination, error);
    // Devices (NUL, CON) open like files; what a name stands for shows once it is open.
    const HANDLE probe = ::CreateFileW(target.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // Any other error, such as a denied access, refuses the target instead of treating it as
        // new.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            error = WindowsError(code);
            return false;
        }
        destination.actual = target; // a new file; a missing folder shows when it is made
        return true;
    }
    const DWORD type = ::GetFileType(probe);
    BY_HANDLE_FILE_INFORMATION info{};
    // Without a disk file, or when the query fails, `described` stays false and the folder check
    // below is skipped.
    const bool described = type == FILE_TYPE_DISK && ::GetFileInformationByHandle(probe, &info);
    const std::filesystem::path actual = type == FILE_TYPE_DISK ? FinalPath(probe) : "";
    ::CloseHandle(probe);
    if (type != FILE_TYPE_DISK)
        return WriteThrough(target, destination, error);
    if (described && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = std::strerror(EISDIR);
        return false;
    }
    // Replacing would silently undo the file's protection.
    if (IsWriteProtected(actual.empty() ? target : actual)) {
        error = "it is read-only";
        return false;
    }
    destination.actual = actual.empty() ? target : actual;
    // True because the probe opened it.
    destination.exists = true;
    return true;
}

// `exists` is not needed: CreateBeside makes the same new file either way.
FilePtr CreateReplacement(const std::filesystem::path& actual, bool,
                          std::filesystem::path& temporary, std::string& error) {
    // A new file takes the folder's permissions, as a file written in place would keep its own.
    return CreateBeside(actual, temporary, error);
}

bool PublishReplacement(FilePtr file, std::filesystem::path& temporary,
                        const std::filesystem::path& actual) {
    // A failed sync skips the move, and the new file is deleted below.
    const bool moved = SyncAndClose(std::move(file)) && MoveOver(temporary, actual);
    if (!moved) {
        const DWORD code = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        ::SetLastError(code);
    }
    // Cleared so the owner's destructor deletes nothing more.
    temporary.clear();
    return moved;
}

// Another program (a virus scanner, an editor) may hold the file open for a moment and make the
// replacement fail; such a moment passes.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    // At most 101 tries, 10 ms apart: about a second of waiting.
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD code = ::GetLastError();
        // Only a denied access or a sharing violation is retried; any other error returns at once.
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == 100)
            return false;
        ::Sleep(10);
        ::SetLastError(code);
    }
}

bool SyncAndClose(FilePtr file) {
    // _commit forces the written bytes to the disk.
    const bool synced = std::fflush(file.get()) == 0 && ::_commit(::_fileno(file.get())) == 0;
    // The stream is closed even when the sync failed, and release keeps FilePtr from closing it
    // twice.
    return std::fclose(file.release()) == 0 && synced;
}

} // namespace mv72::host::system
