// The streams the document writers (LandXML, DXF, GeoJSON, SVG) write to: a report's Output
// as an ostream, and a scratch stream for what a document holds back until it is complete.
#pragma once

#include "output/Output.h"
#include "system/TemporaryFile.h"

#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

namespace mv72::host {

// A report's Output as an ostream: what is written goes to the Output at once, which sends it
// on as it grows.
class DocumentStream final : public std::ostream {
public:
    explicit DocumentStream(Output& out) : std::ostream(nullptr), m_buffer(out) {
        rdbuf(&m_buffer);
    }

private:
    class Buffer final : public std::streambuf {
    public:
        explicit Buffer(Output& out) : m_out(out) {}

    private:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override;

        Output& m_out;
    };

    Buffer m_buffer;
};

// A temporary file of this process's own, which goes with it, as an iostream. A write or read
// that fails ends the run with the folder's name, rather than leaving anything out of the
// document.
class ScratchFile final : private std::streambuf {
public:
    // `what` says what it holds, in messages: "the points' scratch file".
    explicit ScratchFile(std::string what);
    std::iostream& Stream() { return m_stream; }

private:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    std::streamsize xsgetn(char* text, std::streamsize count) override;
    int_type underflow() override { return traits_type::eof(); } // read only in blocks
    pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode which) override;
    pos_type seekpos(pos_type position, std::ios::openmode which) override;
    [[noreturn]] void Fail(const char* doing);

    std::string m_what;
    std::optional<system::TemporaryFile> m_file;
    std::iostream m_stream;
};

} // namespace mv72::host
