/*
 * Reads the device and inode through stat, which follows symbolic links, for a name, or through
 * fstat for standard input, and keeps them only for a regular file.
 */
#include "system/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace mv72::host::system {

namespace {

// A failed call leaves status unread, so found is tested first.
std::optional<FileIdentity> IdentityOf(bool found, const struct stat& status) {
    if (!found || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

} // namespace

std::optional<FileIdentity> IdentityOfRegularFile(const std::filesystem::path& path) {
    struct stat status;
    return IdentityOf(::stat(path.c_str(), &status) == 0, status);
}

std::optional<FileIdentity> IdentityOfStandardInput() {
    struct stat status;
    return IdentityOf(::fstat(STDIN_FILENO, &status) == 0, status);
}

} // namespace mv72::host::system
