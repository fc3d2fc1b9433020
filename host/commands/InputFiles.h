// The field books as the host sees them before the plug-in reads them: standard input kept in
// a temporary file the plug-in can open, and each file's bytes looked at for warnings.
#pragma once

#include "FieldBookInspector.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mv72::host {

// What reports call standard input.
inline constexpr wchar_t kStandardInputName[] = L"<stdin>";

// Standard input copied to a new temporary file, which is removed with the object.
class StandardInputCopy {
public:
    // On failure Path() is empty and `error` says why.
    explicit StandardInputCopy(std::string& error);
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;
    ~StandardInputCopy();

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// What the host found in a file's bytes, and the system's reason when it could not read them.
struct Inspection {
    std::vector<FieldBookWarning> warnings;
    std::string readError;
};

// Reads the file in chunks through a FieldBookInspector.
Inspection Inspect(const std::filesystem::path& path);

} // namespace mv72::host
