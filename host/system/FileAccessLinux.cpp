#include "system/FileAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv72::host::system {

FilePtr OpenRegularFile(const std::filesystem::path& path, std::uint64_t& size,
                        std::string& error) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        error = LastErrorText();
        return nullptr;
    }
    if (S_ISDIR(status.st_mode))
        error = kIsFolder;
    if (!S_ISREG(status.st_mode))
        return nullptr;
    // What was a file a moment ago may be a pipe now: opened without waiting, and looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = LastErrorText();
        return nullptr;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FilePtr file(::fdopen(fd, "rb"));
    if (!file) {
        error = LastErrorText();
        ::close(fd);
        return nullptr;
    }
    size = std::uint64_t(status.st_size);
    return file;
}

FilePtr CreateNew(const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    FilePtr file(fd < 0 ? nullptr : ::fdopen(fd, "wb"));
    if (!file) {
        error = LastErrorText();
        if (fd >= 0)
            ::close(fd);
    }
    return file;
}

bool IsWriteProtected(const std::filesystem::path& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool StandardInputHasData() {
    struct stat status;
    if (::fstat(STDIN_FILENO, &status) != 0)
        return false;
    return S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode) || S_ISSOCK(status.st_mode);
}

void ReadStandardInputAsBytes() {}

std::optional<std::uint64_t> SteerableFileEnd(std::FILE* file) {
    const int fd = ::fileno(file);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    return end < 0 ? std::nullopt : std::optional<std::uint64_t>(std::uint64_t(end));
}

// Both are advice: a failure changes nothing that was written, so it is not reported.
// sync_file_range is Linux's: another POSIX system has no call that starts writing a range out
// without waiting for it, and would leave StartWritingOut empty (posix_fadvise is POSIX, though
// some systems lack it, macOS among them, and would leave DropWrittenOut empty as well).
void StartWritingOut(std::FILE* file, std::uint64_t from, std::uint64_t to) {
    if (to > from)
        ::sync_file_range(::fileno(file), off_t(from), off_t(to - from), SYNC_FILE_RANGE_WRITE);
}

void DropWrittenOut(std::FILE* file, std::uint64_t from, std::uint64_t to) {
    if (to > from)
        ::posix_fadvise(::fileno(file), off_t(from), off_t(to - from), POSIX_FADV_DONTNEED);
}

std::string LastErrorText() {
    return std::strerror(errno);
}

} // namespace mv72::host::system
