/*
 * Copies standard input into a temporary file the plug-in can open by name, and reads a regular
 * file's bytes through a FieldBookInspector in 64 KiB chunks, gathering its warnings into an
 * Inspection.
 */
#include "commands/InputFiles.h"

#include "system/FileAccess.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace mv72::host {

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 16;

} // namespace

StandardInputCopy::StandardInputCopy(std::string& error) {
    system::ReadStandardInputAsBytes();
    m_file.emplace("mv72-stdin", system::TemporaryFile::Reach::ByName, error);
    std::FILE* const file = m_file->File();
    if (!file)
        return;
    std::vector<char> chunk(kChunk);
    std::size_t read;
    while ((read = std::fread(chunk.data(), 1, chunk.size(), stdin)) != 0) {
        if (std::fwrite(chunk.data(), 1, read, file) != read)
            break;
    }
    // Checked first, so a failed read of standard input is the one reported even when the copy
    // failed too; fflush before ferror(file) makes the buffered bytes reach the file and their
    // failure show.
    const bool inputFailed = std::ferror(stdin) != 0;
    if (inputFailed || std::fflush(file) != 0 || std::ferror(file)) {
        error = (inputFailed ? "cannot read standard input: "
                             : "cannot copy standard input to a temporary file in " +
                                   m_file->Folder().u8string() + ": ") +
                system::LastErrorText();
        return;
    }
    // Set only once every step worked, so each failure leaves Path() empty.
    m_path = m_file->Path();
}

Inspection Inspect(const std::filesystem::path& path, const std::atomic<bool>& stop) {
    Inspection found;
    std::uint64_t left = 0;
    const system::FilePtr file = system::OpenRegularFile(path, left, found.readError);
    if (!file)
        return found;
    FieldBookInspector inspector(
        [&found](const FieldBookWarning& warning) { found.warnings.push_back(warning); });
    std::vector<char> chunk(kChunk);
    std::size_t read;
    // `left` is the size at opening, so bytes appended later are not read; e.g. 150 KiB gives
    // reads of 64, 64 and 22 KiB. `stop` is checked before each chunk.
    while (left > 0 && !stop.load(std::memory_order_relaxed) &&
           (read = std::fread(chunk.data(), 1, std::size_t(std::min<std::uint64_t>(left, kChunk)),
                              file.get())) != 0) {
        inspector.Feed(chunk.data(), read);
        left -= read;
    }
    if (std::ferror(file.get())) {
        found.readError = system::LastErrorText();
        return found;
    }
    if (stop.load()) {
        found.warnings.clear(); // about bytes the plug-in did not take
        return found;
    }
    inspector.Finish();
    return found;
}

} // namespace mv72::host
