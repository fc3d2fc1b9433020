#include "system/TemporaryFile.h"

#include "failure/Failure.h"

namespace mv72::host::system {

TemporaryFile::TemporaryFile(std::string_view stem, Reach reach) {
    std::error_code failure;
    m_folder = std::filesystem::temp_directory_path(failure);
    if (failure)
        throw Failure("no folder for temporary files: " + failure.message());
    Create(stem, reach);
}

TemporaryFile::~TemporaryFile() {
    m_file.reset();
    std::error_code ignored;
    if (!m_named.empty())
        std::filesystem::remove(m_named, ignored);
}

void TemporaryFile::KeepName(const std::filesystem::path& path) {
    m_path = m_named = path;
    m_guard.emplace(path);
}

} // namespace mv72::host::system
