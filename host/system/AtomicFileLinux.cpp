#include "system/AtomicFile.h"

#include "failure/Failure.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mv72::host::system {

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.u8string() + ": " + std::strerror(errno);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Makes the rename itself last through a power cut; a failure here loses nothing already
// visible, so it is not reported.
void SyncFolder(const std::filesystem::path& file) {
    const int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(::getpid());
}

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode) {
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && mode == Mode::Shared) // a lock file that only others may write still serves
        fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure(Reason("cannot open", lockFile));
    int result;
    do
        result = ::flock(fd, mode == Mode::Shared ? LOCK_SH : LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const Failure failed(Reason("cannot lock", lockFile));
        ::close(fd);
        throw failed;
    }
    m_handle = fd;
}

FileLock::~FileLock() {
    if (Held())
        ::close(int(m_handle)); // drops the lock
}

namespace {

// Follows symbolic links, also one whose target does not exist yet; false after too many.
bool FollowLinks(std::filesystem::path& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return true;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    errno = ELOOP;
    return false;
}

FilePtr Stream(int fd, std::string& error) {
    FilePtr file(fd < 0 ? nullptr : ::fdopen(fd, "wb"));
    if (!file) {
        error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
    }
    return file;
}

} // namespace

bool SyncAndClose(FilePtr file) {
    bool synced = std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    const int error = errno;
    synced = std::fclose(file.release()) == 0 && synced;
    if (!synced && errno == 0)
        errno = error;
    return synced;
}

bool FindDestination(const std::filesystem::path& target, Destination& destination,
                     std::string& error) {
    struct stat status;
    // /dev/fd/N and /proc/self/fd/N name what they stand for only when followed by the system.
    if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) {
            error = std::strerror(EISDIR);
            return false;
        }
        destination.through =
            Stream(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC), error);
        return destination.through != nullptr;
    }
    destination.actual = target;
    if (!FollowLinks(destination.actual)) {
        error = std::strerror(errno);
        return false;
    }
    destination.exists = ::stat(destination.actual.c_str(), &status) == 0;
    // Replacing needs only the folder's permission, which would silently undo the file's own.
    if (destination.exists && IsWriteProtected(destination.actual)) {
        error = "it is read-only";
        return false;
    }
    return true;
}

FilePtr CreateReplacement(const std::filesystem::path& actual, bool exists,
                          std::filesystem::path& temporary, std::string& error) {
    struct stat old {};
    if (exists && ::stat(actual.c_str(), &old) != 0)
        exists = false;
    temporary.clear();
    FilePtr file;
    // An unnamed file vanishes with the process, however it ends; not every file system has
    // them. O_TMPFILE is Linux's: another POSIX system has none and takes CreateBeside alone,
    // whose named file the interruption handler removes.
    const int fd = ::open(FolderOf(actual).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0)
        file = Stream(fd, error);
    else
        file = CreateBeside(actual, temporary, error);
    if (file && exists) {
        // The new file keeps the old one's permissions and, where this process may, its owner.
        ::fchmod(::fileno(file.get()), old.st_mode & 07777);
        [[maybe_unused]] const int ignored = ::fchown(::fileno(file.get()), old.st_uid, old.st_gid);
    }
    return file;
}

bool PublishReplacement(FilePtr file, std::filesystem::path& temporary,
                        const std::filesystem::path& actual) {
    const bool unnamed = temporary.empty();
    std::optional<RemovedIfInterrupted> guard;
    if (unnamed) {
        // An unnamed file gets a name through /proc, which needs no privilege (Linux's alone, as
        // are unnamed files: elsewhere none reaches here).
        const std::string self = "/proc/self/fd/" + std::to_string(::fileno(file.get()));
        bool linked = false;
        for (unsigned attempt = 0; !linked && attempt < 100; ++attempt) {
            temporary = TemporaryPath(actual, attempt);
            linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(),
                              AT_SYMLINK_FOLLOW) == 0;
            if (!linked && errno != EEXIST)
                break;
        }
        if (!linked) {
            const int reason = errno;
            temporary.clear();
            std::fclose(file.release());
            errno = reason;
            return false;
        }
        guard.emplace(temporary);
    }
    const bool moved = SyncAndClose(std::move(file)) && MoveOver(temporary, actual);
    if (!moved) {
        const int reason = errno;
        ::unlink(temporary.c_str());
        errno = reason;
    }
    temporary.clear();
    return moved;
}

bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SyncFolder(to);
    return true;
}

} // namespace mv72::host::system
