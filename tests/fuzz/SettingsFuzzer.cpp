// Arbitrary bytes as the reference host's settings file: reading must not fail; an edit of a file
// read whole must change its one value alone, so that a second read finds every value and
// problem as before but the edited value; a file not read whole must be refused and stay.
#include "failure/Failure.h"
#include "settings/SettingsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

std::string Contents() {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using mv72::host::SettingsFile;
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The edit ends, and with it its lock, before the file is read again.
    std::vector<std::string> problems;
    std::map<std::string, std::string> values;
    bool saved = false;
    {
        SettingsFile edited = SettingsFile::LoadForEdit(FilePath(), problems);
        edited.WriteInt(L"CodeStartPos", 7);
        try {
            edited.Save("CodeStartPos");
            saved = true;
        } catch (const mv72::host::Failure&) {
            // refused: judged below
        }
        values = edited.Values();
    }
    std::vector<std::string> again;
    const SettingsFile reread = SettingsFile::Load(FilePath(), again);
    // Refused only when the plain read too finds it not read whole; and then left as it was.
    if (!saved &&
        (again.empty() || again.back().find("; the defaults apply") == std::string::npos ||
         Contents() != std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    if (saved && (reread.Values() != values || again != problems))
        std::abort();
    return 0;
}
