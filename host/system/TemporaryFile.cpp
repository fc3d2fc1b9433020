#include "system/TemporaryFile.h"

namespace mv72::host::system {

TemporaryFile::TemporaryFile(std::string_view stem, Reach reach, std::string& error) {
    std::error_code failure;
    m_folder = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error = "no folder for temporary files: " + failure.message();
        return;
    }
    Create(stem, reach, error);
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
