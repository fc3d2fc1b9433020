#include "document/DocumentStreams.h"

#include "failure/Failure.h"
#include "system/FileAccess.h"

#include <cstdio>

namespace mv72::host {

DocumentStream::Buffer::int_type DocumentStream::Buffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        m_out << traits_type::to_char_type(c);
        m_out.Spill();
    }
    return traits_type::not_eof(c);
}

std::streamsize DocumentStream::Buffer::xsputn(const char* text, std::streamsize count) {
    // Spilt as it grows: a document copied back from its scratch file in one go would
    // otherwise gather whole in memory.
    m_out << std::string_view(text, std::size_t(count));
    m_out.Spill();
    return count;
}

int DocumentStream::Buffer::sync() {
    m_out.Spill();
    return 0;
}

ScratchFile::ScratchFile(std::string what) : m_what(std::move(what)), m_stream(this) {
    m_file.emplace("mv72-host-scratch", system::TemporaryFile::Reach::ThisProcess);
    m_stream.exceptions(std::ios::badbit); // what this buffer throws reaches the report
}

ScratchFile::int_type ScratchFile::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ScratchFile::xsputn(const char* text, std::streamsize count) {
    if (std::fwrite(text, 1, std::size_t(count), m_file->File()) != std::size_t(count))
        Fail("write");
    return count;
}

std::streamsize ScratchFile::xsgetn(char* text, std::streamsize count) {
    const std::size_t read = std::fread(text, 1, std::size_t(count), m_file->File());
    if (read != std::size_t(count) && std::ferror(m_file->File()))
        Fail("read");
    return std::streamsize(read);
}

// The writers only go back to the beginning, to read what they wrote, and then to write anew.
ScratchFile::pos_type ScratchFile::seekoff(off_type offset, std::ios::seekdir way,
                                           std::ios::openmode which) {
    return way == std::ios::beg ? seekpos(pos_type(offset), which) : pos_type(off_type(-1));
}

ScratchFile::pos_type ScratchFile::seekpos(pos_type position, std::ios::openmode) {
    if (std::fflush(m_file->File()) != 0)
        Fail("write");
    if (off_type(position) != 0 || std::fseek(m_file->File(), 0, SEEK_SET) != 0)
        return pos_type(off_type(-1));
    return position;
}

void ScratchFile::Fail(const char* doing) {
    throw Failure(std::string("cannot ") + doing + " " + m_what + " in " +
                  m_file->Folder().u8string() + ": " + system::LastErrorText());
}

} // namespace mv72::host
