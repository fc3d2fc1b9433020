#include "FileAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv72::host::system {

FilePtr OpenForReading(const std::filesystem::path& path, std::string& error) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        error = LastErrorText();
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

bool StandardInputHasData() {
    struct stat status;
    if (::fstat(STDIN_FILENO, &status) != 0)
        return false;
    return S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode) || S_ISSOCK(status.st_mode);
}

void ReadStandardInputAsBytes() {}

std::string LastErrorText() {
    return std::strerror(errno);
}

} // namespace mv72::host::system
