#include "system/TemporaryFile.h"

#include "system/AtomicFile.h"

#include "failure/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mv72::host::system {

void TemporaryFile::Create(std::string_view stem, Reach reach) {
    const auto Failed = [&](const std::string& reason) {
        return Failure("cannot create a temporary file in " + m_folder.u8string() + ": " + reason);
    };
    // An unnamed file, reached by name through /proc/self/fd: both Linux's. Another POSIX
    // system takes the named file below at once.
    const int fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        m_file.reset(::fdopen(fd, "w+b"));
        if (!m_file) {
            const Failure failed = Failed(std::strerror(errno));
            ::close(fd);
            throw failed;
        }
        if (reach == Reach::ByName)
            m_path = "/proc/self/fd/" + std::to_string(fd);
        return;
    }
    // A file system without unnamed files: a named one, unlinked at once when no one else opens
    // it by name.
    std::filesystem::path path;
    int named = -1;
    for (unsigned attempt = 0; named < 0 && attempt < 100; ++attempt) {
        path = TemporaryPath(m_folder / std::string(stem), attempt);
        named = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (named < 0 && errno != EEXIST)
            break;
    }
    if (named >= 0)
        m_file.reset(::fdopen(named, "w+b"));
    if (!m_file) {
        const Failure failed = Failed(std::strerror(errno));
        if (named >= 0) {
            ::close(named);
            ::unlink(path.c_str());
        }
        throw failed;
    }
    if (reach == Reach::ThisProcess) {
        ::unlink(path.c_str());
        return;
    }
    KeepName(path);
}

} // namespace mv72::host::system
