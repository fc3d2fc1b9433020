#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace mv72::host::system {

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.u8string() + ": " + std::strerror(errno);
}

// Makes the rename itself last through a power cut; a failure here loses nothing already
// visible, so it is not reported.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode, std::string& error) {
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && mode == Mode::Shared) // a lock file that only others may write still serves
        fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason("cannot open", lockFile);
        return;
    }
    int result;
    do
        result = ::flock(fd, mode == Mode::Shared ? LOCK_SH : LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        error = Reason("cannot lock", lockFile);
        ::close(fd);
        return;
    }
    m_handle = fd;
}

FileLock::~FileLock() {
    if (Held())
        ::close(int(m_handle)); // drops the lock
}

bool SyncAndClose(FilePtr file) {
    bool synced = std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    const int error = errno;
    synced = std::fclose(file.release()) == 0 && synced;
    if (!synced && errno == 0)
        errno = error;
    return synced;
}

bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SyncFolder(to);
    return true;
}

} // namespace mv72::host::system
