#include "FileAccess.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace mv72::host::system {

FilePtr OpenForReading(const std::filesystem::path& path, std::string& error) {
    FilePtr file(::_wfopen(path.c_str(), L"rb"));
    if (!file)
        error = LastErrorText();
    return file;
}

FilePtr CreateNew(const std::filesystem::path& path, std::string& error) {
    const int fd =
        ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    FilePtr file(fd < 0 ? nullptr : ::_fdopen(fd, "wb"));
    if (!file) {
        error = LastErrorText();
        if (fd >= 0)
            ::_close(fd);
    }
    return file;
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
