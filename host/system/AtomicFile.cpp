/*
 * Replaces a file whole, independent of the platform. StreamedReplacement asks FindDestination
 * where writes go; it then either keeps a stream that writes straight to the target or gets a new
 * file from CreateReplacement. The caller takes the stream with TakeFile and hands it back to
 * Commit, which closes a write-through stream or publishes the new file over the target.
 * ReplaceContents runs that sequence for one string. TemporaryPath builds names from the target
 * name, the process id, an attempt number and ".tmp". CreateBeside tries those names in turn, and
 * RemoveLeftovers matches them by prefix and suffix.
 */
#include "system/AtomicFile.h"

#include "failure/Failure.h"
#include "system/FileAccess.h"

#include <cerrno>
#include <system_error>

namespace mv72::host::system {

namespace {

// Shared by TemporaryPath and RemoveLeftovers, so the names one makes are the names the other
// finds.
constexpr std::string_view kSuffix = ".tmp";

// For data/log.txt this is "log.txt.", the part TemporaryPath puts before any process id, so
// leftovers of every process match.
std::string LeftoverPrefix(const std::filesystem::path& target) {
    return target.filename().u8string() + ".";
}

// "the folder DIR" that holds `actual`, the file that stands for `target`: in the words of
// `target` where no link led to another folder (Windows spells `actual` in its own way).
std::string FolderInWords(const std::filesystem::path& target,
                          const std::filesystem::path& actual) {
    const auto folder = [](const std::filesystem::path& file) {
        return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    };
    std::error_code error;
    // A shared folder keeps the caller's spelling; a different folder, or one that cannot be
    // compared (equivalent then returns false), is named from `actual`.
    const std::filesystem::path& named =
        std::filesystem::equivalent(folder(target), folder(actual), error) ? target : actual;
    return named.has_parent_path() ? "the folder " + named.parent_path().u8string()
                                   : "the current folder";
}

} // namespace

std::filesystem::path TemporaryPath(const std::filesystem::path& target, unsigned attempt) {
    std::filesystem::path path = target;
    // For a/b.txt, process 412 and attempt 3 this gives a/b.txt.412-3.tmp.
    path += "." + std::to_string(CurrentProcessId()) + "-" + std::to_string(attempt) +
            std::string(kSuffix);
    return path;
}

StreamedReplacement::StreamedReplacement(const std::filesystem::path& target) : m_target(target) {
    Destination destination;
    std::string error;
    if (!FindDestination(target, destination, error))
        throw Failure("cannot write " + target.u8string() + ": " + error);
    // A write-through stream needs no new file: m_actual and m_temporary stay empty, and no guard
    // is set.
    if (destination.through) {
        m_file = std::move(destination.through);
        m_through = true;
        return;
    }
    m_actual = destination.actual;
    m_file = CreateReplacement(m_actual, destination.exists, m_temporary, error);
    // The new file is made in the target's folder, which is then what refuses it.
    if (!m_file)
        throw Failure("cannot write in " + FolderInWords(target, m_actual) + ": " + error);
    // An unnamed file leaves m_temporary empty and vanishes with the process, so only a named one
    // needs the guard.
    if (!m_temporary.empty())
        m_guard.emplace(m_temporary);
}

StreamedReplacement::~StreamedReplacement() {
    m_file.reset(); // closed first: Windows removes no open file
    // Commit empties m_temporary through PublishReplacement, so after a Commit nothing is removed
    // here.
    if (!m_temporary.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
    }
}

void StreamedReplacement::Commit(FilePtr file) {
    if (!file)
        throw Failure("cannot write " + m_target.u8string() + ": its file is closed");
    if (m_through) {
        const bool flushed = std::fflush(file.get()) == 0;
        // Read before fclose can overwrite it, so a failed flush reports its own reason.
        const std::string reason = LastErrorText();
        if (std::fclose(file.release()) != 0 || !flushed)
            throw Failure("cannot write " + m_target.u8string() + ": " +
                          (flushed ? LastErrorText() : reason));
        return;
    }
    // PublishReplacement takes m_temporary by reference and clears it, so the destructor never
    // removes a published file.
    if (!PublishReplacement(std::move(file), m_temporary, m_actual))
        throw Failure("cannot replace " + m_target.u8string() + ": " + LastErrorText());
}

void ReplaceContents(const std::filesystem::path& target, std::string_view contents) {
    StreamedReplacement replacement(target);
    // The replacement keeps no stream from here on, so a Failure below closes the file through
    // `file` itself.
    FilePtr file = replacement.TakeFile();
    // On a Failure the file closes first, then the replacement removes it.
    if (std::fwrite(contents.data(), 1, contents.size(), file.get()) != contents.size())
        throw Failure("cannot write " + target.u8string() + ": " + LastErrorText());
    replacement.Commit(std::move(file));
}

FilePtr CreateBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                     std::string& error) {
    FilePtr file;
    // Attempts run from 0 to 100. Any failure but EEXIST ends them at once, since another name
    // would not help.
    for (unsigned attempt = 0; !file; ++attempt) {
        temporary = TemporaryPath(target, attempt);
        errno = 0;
        file = CreateNew(temporary, error);
        if (!file && (errno != EEXIST || attempt == 100))
            return file;
    }
    // Drops the EEXIST reasons that earlier attempts left.
    error.clear();
    return file;
}

void RemoveLeftovers(const std::filesystem::path& target) {
    const std::string prefix = LeftoverPrefix(target);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code error;
    // A folder that cannot be read, or an entry that fails, ends the scan silently.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().u8string();
        // The strict comparison needs at least one byte between prefix and suffix, so
        // "log.txt..tmp" is kept.
        if (name.size() > prefix.size() + kSuffix.size() &&
            name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

} // namespace mv72::host::system
