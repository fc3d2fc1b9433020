// Reading the user's files and standard input the same way on every platform: the system's
// own reason when a file cannot be opened, and standard input as bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace mv72::host::system {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open stream, closed when it goes.
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

// Why a folder cannot be read as a file, in the same words on every system.
inline constexpr const char kIsFolder[] = "is a folder";

// Opens `path` for reading bytes when it is a regular file, without waiting for anything. What
// is no regular file (a pipe, a device) is not opened at all, since its bytes cannot be read a
// second time: reading them would take them from the plug-in, or never end. Null then, with
// `error` empty, or with the system's reason when the file cannot be opened (kIsFolder for a
// folder); `size` is the file's size when it was opened.
FilePtr OpenRegularFile(const std::filesystem::path& path, std::uint64_t& size, std::string& error);

// Creates `path` for writing bytes, failing when it exists; null with the reason in `error`.
FilePtr CreateNew(const std::filesystem::path& path, std::string& error);

// Whether the user made `path`, a regular file, read-only: its mode grants no write (Linux, where
// root could write it all the same, and a file this user may not write counts too), or its
// read-only attribute is set (Windows). A program that could replace it anyway must not.
bool IsWriteProtected(const std::filesystem::path& path);

// Whether standard input brings data (a pipe or a file) rather than being a terminal, a
// device such as /dev/null, or closed.
bool StandardInputHasData();

// Makes standard input deliver its bytes unchanged (no line-end translation on Windows).
void ReadStandardInputAsBytes();

// How far the writes to `file` have reached, when it is a regular file whose place in the
// system's cache a program can steer; none for pipes, terminals and devices, and on systems
// without such control. The stream must have been flushed.
std::optional<std::uint64_t> SteerableFileEnd(std::FILE* file);

// Asks the system to start writing bytes [from, to) of the file to its disk; returns at once.
void StartWritingOut(std::FILE* file, std::uint64_t from, std::uint64_t to);

// Lets the system drop bytes [from, to) of the file from its cache where they are already on
// the disk; what is not yet there stays.
void DropWrittenOut(std::FILE* file, std::uint64_t from, std::uint64_t to);

// The reason the last failed C library call on a stream gave.
std::string LastErrorText();

} // namespace mv72::host::system
