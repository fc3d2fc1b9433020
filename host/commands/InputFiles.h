// The field books as the host sees them before the plug-in reads them: standard input kept in
// a temporary file the plug-in can open, and each file's bytes looked at for warnings.
#pragma once

#include "inspect/FieldBookInspector.h"
#include "system/TemporaryFile.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mv72::host {

// What reports call standard input.
inline constexpr wchar_t kStandardInputName[] = L"<stdin>";

// Standard input copied to a new temporary file, which is gone with the object.
class StandardInputCopy {
public:
    // On failure Path() is empty and `error` says why.
    explicit StandardInputCopy(std::string& error);

    // The name under which the plug-in opens the copy.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::optional<system::TemporaryFile> m_file;
    std::filesystem::path m_path;
};

// What the host found in a file's bytes, and the system's reason when it could not read them.
struct Inspection {
    std::vector<FieldBookWarning> warnings;
    std::string readError;
};

// Reads a regular file in chunks through a FieldBookInspector, up to the size it had when
// opened, and stops early once `stop` is set (the plug-in gave up on the file). Anything else
// (a pipe, a device) is not read: its bytes are the plug-in's alone.
Inspection Inspect(const std::filesystem::path& path, const std::atomic<bool>& stop);

} // namespace mv72::host
