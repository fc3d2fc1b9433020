// Text on a console that takes wide text (the Windows console): the reports produce UTF-8,
// which such a console shows as garbage when handed as bytes. Redirected output stays UTF-8
// bytes, the same on every system.
#pragma once

#include "system/Console.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace mv72::host {

// UTF-8 in pieces to wide text: a sequence split between two pieces waits for its rest.
class Utf8Pieces {
public:
    std::wstring Take(std::string_view bytes);

private:
    std::string m_pending;
};

class ConsoleStream {
public:
    explicit ConsoleStream(system::WideWriter write) : m_write(std::move(write)) {}
    // False once the console refuses the text.
    bool Write(std::string_view utf8) { return m_write(m_pieces.Take(utf8)); }

private:
    system::WideWriter m_write;
    Utf8Pieces m_pieces;
};

// The console behind standard output or error; none when the stream is redirected, is
// another file, or is a terminal that takes UTF-8 bytes.
ConsoleStream* ConsoleOf(std::FILE* stream);

// Writes UTF-8 text to the stream, through its console when it has one, and flushes it.
bool WriteText(std::FILE* stream, std::string_view utf8);

// While alive, std::cout and std::cerr write through the console when they go to one.
class ConsoleIostreams {
public:
    ConsoleIostreams();
    ~ConsoleIostreams();
    ConsoleIostreams(const ConsoleIostreams&) = delete;
    ConsoleIostreams& operator=(const ConsoleIostreams&) = delete;

private:
    std::streambuf* m_out = nullptr;
    std::streambuf* m_err = nullptr;
};

} // namespace mv72::host
