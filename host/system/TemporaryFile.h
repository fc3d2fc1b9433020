// Files a run needs for a while and nobody after it: standard input kept for the plug-in to
// open, and the LandXML report's points waiting for their place in the document.
#pragma once

#include "system/FileAccess.h"
#include "system/Interruption.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mv72::host::system {

// A new file in the temporary folder, open for reading and writing, gone when the object goes.
// Where the system allows it the file has no name in any folder, so that it goes with the
// process however the process ends (even killed); otherwise it is removed when the object goes
// or the run is interrupted.
class TemporaryFile {
public:
    enum class Reach {
        ThisProcess, // only through File()
        ByName,      // also opened again through Path(), by another reader in this process
    };

    // A Failure says why it cannot be made, naming the folder. `stem` begins the name where the
    // file must have one.
    TemporaryFile(std::string_view stem, Reach reach);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    std::FILE* File() const { return m_file.get(); }
    // A name that opens the file again (ByName only; on Linux possibly /proc/self/fd/N).
    const std::filesystem::path& Path() const { return m_path; }
    // The folder it lives in, for messages.
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    // The system's half: the file in Folder(), without a name where it can be and `reach` allows.
    void Create(std::string_view stem, Reach reach);
    // Keeps `path` as the file's name, removed when the object goes or the run is interrupted.
    void KeepName(const std::filesystem::path& path);

    FilePtr m_file;
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::filesystem::path m_named; // the name to remove, when it has one
    std::optional<RemovedIfInterrupted> m_guard;
};

} // namespace mv72::host::system
