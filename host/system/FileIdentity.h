// Whether two names, or a name and standard input, stand for one file: the system's own
// identity of it, which a second name, a hard link and a symbolic link all share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace mv72::host::system {

// The device and inode (on Windows the volume's serial number and the file index).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    // Whether the system told the device: wine tells none for the file the shell opened as
    // standard input, and the index alone must tell then.
    bool deviceKnown = true;

    bool operator==(const FileIdentity& other) const {
        return index == other.index &&
               (device == other.device || !deviceKnown || !other.deviceKnown);
    }
};

// The identity of the regular file `path` names, links followed; none for anything else (a
// folder, a device, a pipe, a name that names nothing), which nothing could replace.
std::optional<FileIdentity> IdentityOfRegularFile(const std::filesystem::path& path);

// The identity of the regular file standard input reads from; none for a pipe, a terminal, a
// device or a closed standard input.
std::optional<FileIdentity> IdentityOfStandardInput();

} // namespace mv72::host::system
