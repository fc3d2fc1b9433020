// What differs between Windows and Linux inside the plug-in: message lookup (Messages.h),
// opening a file to be read the way the C runtime's text mode does, and decoding a line
// from the OEM code page. Everything else is plain C++.
#pragma once

#include "platform/ByteBuffer.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace mv72::platform {

// Records the library's own module, whose messages LoadMessage reads (Windows only).
void SetModuleHandle(void* module) noexcept;

struct FileClose {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileClose>;

// Opens `path` for reading its bytes as stored (TextReader applies text mode's rules) without
// denying other readers or writers, and without waiting for a writer to appear (a pipe); null
// when it cannot be opened.
UniqueFile OpenTextFile(const wchar_t* path);

// Whether `file` can be read again from its start: a file on disk, not a pipe or a device.
bool IsRegularFile(std::FILE* file);

// Where a decoded line's first field separators ('|') are, noted while it is decoded, so that
// the line is not searched again.
struct Separators {
    static constexpr std::size_t kMost = 10;
    std::size_t at[kMost]; // character offsets
    std::size_t count = 0; // how many of `at` hold one
    bool known = false;    // false: not noted (a code page with characters of several bytes)
};

// Decodes one line from the OEM code page into `text`, up to its first NUL byte, and ends it
// with a NUL; returns the count of characters. `text` has room for that count and one more.
// Unmappable bytes become the default character, and a failed conversion gives the empty text.
std::size_t DecodeOemLine(std::string_view bytes, wchar_t* text, Separators& separators);

// The first `byte` in [data, data + size), or null; memchr, where the C library's is fast.
const char* FindByte(const char* data, std::size_t size, char byte) noexcept;

// Makes filling a large block far cheaper where page faults are costly: Linux backs it with
// large pages, Windows brings its pages in at once. A hint that may be ignored.
void PrepareBlock(char* data, std::size_t size) noexcept;

} // namespace mv72::platform
