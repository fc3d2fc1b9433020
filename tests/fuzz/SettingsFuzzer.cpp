// Arbitrary bytes as the reference host's settings file: reading must not fail, and what a read
// keeps must come back the same after a save and a second read.
#include "settings/SettingsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A folder of this process's own, in memory where the system has it.
std::filesystem::path Folder() {
    return std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") /
           ("mv72-settings-fuzz-" + std::to_string(::getpid()));
}

const std::filesystem::path& FilePath() {
    static const std::filesystem::path path = [] {
        std::filesystem::create_directories(Folder());
        std::atexit([] { // the run ends by exit(); nothing of it stays
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return Folder() / "settings.ini";
    }();
    return path;
}

bool AllUnknownKeys(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems)
        if (problem.find(": unknown key ") == std::string::npos)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using mv72::host::SettingsFile;
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::vector<std::string> problems;
    const auto values = [&] {
        SettingsFile edited = SettingsFile::LoadForEdit(FilePath(), problems);
        std::string error;
        if (!edited.Save(error))
            std::abort();
        return edited.Values();
    }();
    std::vector<std::string> again;
    const SettingsFile reread = SettingsFile::Load(FilePath(), again);
    // The second read finds what the save kept and reports only the keys it does not know.
    const std::size_t unknown =
        values.size() - values.count("CodeStartPos") - values.count("vAnglvDist");
    if (reread.Values() != values || again.size() != unknown || !AllUnknownKeys(again))
        std::abort();
    return 0;
}
