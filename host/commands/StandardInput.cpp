/*
 * Copies standard input in 64 KiB chunks into a temporary file the plug-in opens by name, throwing
 * a Failure when reading or writing fails.
 */
#include "commands/StandardInput.h"

#include "failure/Failure.h"
#include "system/FileAccess.h"

#include <cstdio>
#include <vector>

namespace mv72::host {

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 16;

} // namespace

StandardInputCopy::StandardInputCopy() {
    system::ReadStandardInputAsBytes();
    m_file.emplace("mv72-stdin", system::TemporaryFile::Reach::ByName);
    std::FILE* const file = m_file->File();
    std::vector<char> chunk(kChunk);
    std::size_t read;
    while ((read = std::fread(chunk.data(), 1, chunk.size(), stdin)) != 0) {
        if (std::fwrite(chunk.data(), 1, read, file) != read)
            break;
    }
    const bool inputFailed = std::ferror(stdin) != 0;
    // A read failure is named first; fflush before ferror(file) makes the copy's last bytes reach
    // the file and any write failure show.
    if (inputFailed || std::fflush(file) != 0 || std::ferror(file)) {
        throw Failure((inputFailed ? "cannot read standard input: "
                                   : "cannot copy standard input to a temporary file in " +
                                         m_file->Folder().u8string() + ": ") +
                      system::LastErrorText());
    }
    m_path = m_file->Path();
}

} // namespace mv72::host
