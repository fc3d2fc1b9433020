#include "InputFiles.h"

#include "AtomicFile.h"
#include "FileAccess.h"

#include <cstdio>
#include <memory>

namespace mv72::host {

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 16;

} // namespace

StandardInputCopy::StandardInputCopy(std::string& error) {
    system::ReadStandardInputAsBytes();
    std::error_code failure;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error = "no folder for temporary files: " + failure.message();
        return;
    }
    std::filesystem::path path;
    system::FilePtr file = system::CreateBeside(folder / "mv72-stdin", path, error);
    if (!file) {
        error = "cannot create " + path.u8string() + ": " + error;
        return;
    }
    m_path = path; // removed from here on
    std::vector<char> chunk(kChunk);
    std::size_t read;
    while ((read = std::fread(chunk.data(), 1, chunk.size(), stdin)) != 0) {
        if (std::fwrite(chunk.data(), 1, read, file.get()) != read)
            break;
    }
    const bool inputFailed = std::ferror(stdin) != 0;
    const bool copied = !inputFailed && std::fflush(file.get()) == 0 && !std::ferror(file.get());
    const std::string reason = system::LastErrorText();
    if (std::fclose(file.release()) != 0 || !copied)
        error = (inputFailed ? "cannot read standard input: "
                             : "cannot write " + path.u8string() + ": ") +
                reason;
    if (!error.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        m_path.clear();
    }
}

StandardInputCopy::~StandardInputCopy() {
    if (m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

Inspection Inspect(const std::filesystem::path& path) {
    Inspection found;
    const system::FilePtr file = system::OpenForReading(path, found.readError);
    if (!file)
        return found;
    FieldBookInspector inspector(
        [&found](const FieldBookWarning& warning) { found.warnings.push_back(warning); });
    std::vector<char> chunk(kChunk);
    std::size_t read;
    while ((read = std::fread(chunk.data(), 1, chunk.size(), file.get())) != 0)
        inspector.Feed(chunk.data(), read);
    if (std::ferror(file.get())) {
        found.readError = system::LastErrorText();
        return found;
    }
    inspector.Finish();
    return found;
}

} // namespace mv72::host
