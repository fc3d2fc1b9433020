// Files that several processes share: an advisory lock on a separate lock file, and replacing
// a file so that a reader sees either the old one or the new one, whole.
#pragma once

#include "FileAccess.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace mv72::host::system {

// A lock held while the object lives; the system also drops it when the process ends, however
// it ends. Shared locks exclude only an exclusive one.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Waits until the lock on `lockFile` (created when missing) is granted. On failure Held()
    // is false and `error` says why.
    FileLock(const std::filesystem::path& lockFile, Mode mode, std::string& error);
    FileLock(FileLock&& other) noexcept : m_handle(other.m_handle) { other.m_handle = kNone; }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

    bool Held() const { return m_handle != kNone; }

private:
    static constexpr std::intptr_t kNone = -1; // also the value of Windows' invalid handle
    std::intptr_t m_handle = kNone;
};

// Writes `contents` to a new file beside `target` under a name no other writer uses, forces it
// to the disk and moves it over `target` in one step. On failure `target` is as it was, the new
// file is gone and `error` says why.
bool ReplaceContents(const std::filesystem::path& target, std::string_view contents,
                     std::string& error);

// A file written as a stream that takes the place of `target` only when complete: it is written
// under a new name beside `target` and moved over it by Commit; dropped uncommitted, it is
// removed and `target` stays as it was.
class StreamedReplacement {
public:
    // On failure File() is null and `error` says why.
    StreamedReplacement(const std::filesystem::path& target, std::string& error);
    StreamedReplacement(const StreamedReplacement&) = delete;
    StreamedReplacement& operator=(const StreamedReplacement&) = delete;
    ~StreamedReplacement();

    std::FILE* File() const { return m_file.get(); }
    // Forces the written bytes to the disk and moves the file over the target.
    bool Commit(std::string& error);

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    FilePtr m_file;
};

// Creates a new file for writing beside `target` (named as TemporaryPath says), whose name is
// left in `temporary`; null with the reason in `error` when it cannot.
FilePtr CreateBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                     std::string& error);
// Forces a stream's bytes to the disk and closes it; false when either fails.
bool SyncAndClose(FilePtr file);
// Moves `from` over `to` in one step.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

// A name beside `target` for the new file of ReplaceContents: this process, then `attempt`.
std::filesystem::path TemporaryPath(const std::filesystem::path& target, unsigned attempt);

unsigned long CurrentProcessId();

// Removes new files that a writer killed before its replacement left beside `target`. Only
// for the holder of the exclusive lock, when no other writer can be at work.
void RemoveLeftovers(const std::filesystem::path& target);

} // namespace mv72::host::system
