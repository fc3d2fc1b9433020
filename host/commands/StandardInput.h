// Standard input as a field book: kept in a temporary file the plug-in can open by name.
#pragma once

#include "system/TemporaryFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mv72::host {

// What reports call standard input.
inline constexpr wchar_t kStandardInputName[] = L"<stdin>";

// Standard input copied to a new temporary file, which is gone with the object.
class StandardInputCopy {
public:
    // A Failure says why standard input could not be copied.
    StandardInputCopy();

    // The name under which the plug-in opens the copy.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::optional<system::TemporaryFile> m_file;
    std::filesystem::path m_path;
};

} // namespace mv72::host
