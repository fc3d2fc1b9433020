#include "system/FileAccess.h"

#include "system/HandleStream.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace mv72::host::system {

FilePtr StreamOfHandle(HANDLE handle, int flags, const char* mode) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    FilePtr file(::_fdopen(fd, mode));
    if (!file)
        ::_close(fd);
    return file;
}

FilePtr OpenRegularFile(const std::filesystem::path& path, std::uint64_t& size,
                        std::string& error) {
    const std::wstring& name = path.native();
    // Each opening of a pipe is a client of its own: names in the device space are left alone.
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (name.size() > 4 && separator(name[0]) && separator(name[1]) &&
        (name[2] == L'.' || name[2] == L'?') && separator(name[3]))
        return nullptr;
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        const bool denied = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
        const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
                             code == ERROR_INVALID_NAME;
        // A folder opens only for its description: its refusal says nothing of permissions.
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (denied && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            error = kIsFolder;
        else
            error = std::strerror(denied ? EACCES : missing ? ENOENT : EIO);
        return nullptr;
    }
    LARGE_INTEGER length{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &length)) {
        ::CloseHandle(handle); // a device, a console or a folder
        return nullptr;
    }
    FilePtr file = StreamOfHandle(handle, _O_RDONLY, "rb");
    if (!file) {
        error = LastErrorText();
        return nullptr;
    }
    size = std::uint64_t(length.QuadPart);
    return file;
}

// Others may delete the file while it is open: an interruption removes it so, from the thread
// that handles it, and Windows takes it away once its last handle closes.
FilePtr CreateNew(const std::filesystem::path& path, std::string& error) {
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        errno = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS      ? EEXIST
                : code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND ? ENOENT
                : code == ERROR_ACCESS_DENIED                                  ? EACCES
                                                                               : EIO;
        error = LastErrorText();
        return nullptr;
    }
    FilePtr file = StreamOfHandle(handle, _O_WRONLY, "wb");
    if (!file)
        error = LastErrorText();
    return file;
}

bool IsWriteProtected(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool StandardInputHasData() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = ::GetFileType(input);
    return type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK;
}

void ReadStandardInputAsBytes() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
}

// Windows lets a program neither start the cache's writing of a range nor drop a range from
// the cache, so its streams are left to the system.
std::optional<std::uint64_t> SteerableFileEnd(std::FILE*) {
    return std::nullopt;
}

void StartWritingOut(std::FILE*, std::uint64_t, std::uint64_t) {}

void DropWrittenOut(std::FILE*, std::uint64_t, std::uint64_t) {}

std::string LastErrorText() {
    return std::strerror(errno);
}

} // namespace mv72::host::system
