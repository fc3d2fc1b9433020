// What differs between Windows and Linux inside the plug-in: message lookup, opening and
// reading a file the way the C runtime's text mode does, and decoding a line from the OEM
// code page. Everything else is plain C++.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace mv72::platform {

// Replaces `text` with message `id` and returns true; returns false and leaves `text` as it
// was when the message is missing or empty.
bool LoadMessage(unsigned id, std::wstring& text);

// Records the library's own module, whose messages LoadMessage reads (Windows only).
void SetModuleHandle(void* module) noexcept;

struct FileClose {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileClose>;

// Opens `path` for reading in text mode without denying other readers or writers; null
// when it cannot be opened.
UniqueFile OpenTextFile(const std::wstring& path);

// Reads the rest of `file` as text mode delivers it: CR LF as LF, a lone CR kept, input
// ending at a 0x1A byte. False when a read fails before the end of the input.
bool ReadText(std::FILE* file, std::string& text);

// Decodes one line from the OEM code page, up to its first NUL byte; unmappable bytes become
// the default character, and a failed conversion gives the empty text.
std::wstring DecodeOemLine(const char* bytes, std::size_t size);

} // namespace mv72::platform
