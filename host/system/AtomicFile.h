// Files that several processes share: an advisory lock on a separate lock file, and replacing
// a file so that a reader sees either the old one or the new one, whole.
#pragma once

#include "system/FileAccess.h"
#include "system/Interruption.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mv72::host::system {

// A lock held while the object lives; the system also drops it when the process ends, however
// it ends. Shared locks exclude only an exclusive one.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Waits until the lock on `lockFile` (created when missing) is granted; a Failure says why
    // it cannot be.
    FileLock(const std::filesystem::path& lockFile, Mode mode);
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
// to the disk and moves it over `target` in one step. On a Failure `target` is as it was and the
// new file is gone.
void ReplaceContents(const std::filesystem::path& target, std::string_view contents);

// Where a replacement writes: a regular file, or a name not taken yet, is replaced whole (a
// symbolic link is followed, and its target replaced); anything else (a terminal, a device, a
// pipe) is written to as it is, since it cannot be replaced and holds nothing to keep.
struct Destination {
    FilePtr through;              // open for writing when the target is no regular file
    std::filesystem::path actual; // else the file to replace, with every link followed
    bool exists = false;          // whether `actual` exists
};

// Finds where writing to `target` goes. False with the reason in `error` for a folder, a
// write-protected file (replacing it would undo its protection) or what cannot be opened.
bool FindDestination(const std::filesystem::path& target, Destination& destination,
                     std::string& error);

// A file written as a stream that takes the place of `target` only when complete: written as a
// new file beside it (without a name until Commit where the system allows it, so that even a
// killed process leaves nothing) with the old file's permissions, and moved over it by Commit.
// Dropped uncommitted, the new file is gone and `target` stays as it was. A target that is no
// regular file is written through (see Destination). The stream is handed to its writer, who
// owns it until giving it back to Commit: no writer can go on writing a stream Commit closed.
class StreamedReplacement {
public:
    // A Failure says why `target` cannot be written.
    explicit StreamedReplacement(const std::filesystem::path& target);
    StreamedReplacement(const StreamedReplacement&) = delete;
    StreamedReplacement& operator=(const StreamedReplacement&) = delete;
    ~StreamedReplacement();

    // The stream to write, once; null after the first call.
    FilePtr TakeFile() { return std::move(m_file); }
    // Whether the bytes go straight to the target, where nothing can be taken back.
    bool WritesThrough() const { return m_through; }
    // Forces the bytes written to `file`, the stream TakeFile gave, to the disk, closes it and
    // moves the file over the target; a Failure says why it could not.
    void Commit(FilePtr file);

private:
    std::filesystem::path m_target;    // as given, for messages
    std::filesystem::path m_actual;    // the file replaced
    std::filesystem::path m_temporary; // the new file's name, when it has one yet
    FilePtr m_file;
    bool m_through = false;
    std::optional<RemovedIfInterrupted> m_guard;
};

// A new file for a replacement of `actual` (which exists when `exists`): unnamed where the
// system allows it, and then `temporary` is left empty; else created under TemporaryPath's
// name, left in `temporary`. It takes the old file's permissions. Null with the reason in
// `error` when it cannot be made.
FilePtr CreateReplacement(const std::filesystem::path& actual, bool exists,
                          std::filesystem::path& temporary, std::string& error);
// Forces the replacement's bytes to the disk, closes it and moves it over `actual`: an unnamed
// one gets the name `temporary` first. False when any step fails; the new file is then gone.
bool PublishReplacement(FilePtr file, std::filesystem::path& temporary,
                        const std::filesystem::path& actual);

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
