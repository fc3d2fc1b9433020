// The LandXML 1.2 document: the delivered records handed to the LandXML writer as they end.
// The writer keeps each file's points in a temporary file until the file's survey is written,
// so memory stays independent of the files' size.
#include "reports/Formats.h"

#include "system/FileAccess.h"
#include "system/TemporaryFile.h"
#include "kit/Text.h"
#include "reports/Wording.h"
#include "landxml/LandXmlWriter.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <streambuf>
#include <stdexcept>

namespace mv72::host {

namespace {

// An ostream's characters appended to a report's Output.
class OutputBuffer final : public std::streambuf {
public:
    explicit OutputBuffer(Output& out) : m_out(out) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_out << traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        m_out << std::string_view(text, std::size_t(count));
        return count;
    }
    int sync() override {
        m_out.Spill();
        return 0;
    }

private:
    Output& m_out;
};

// The points' scratch stream: a temporary file of this process's own, which goes with it. A
// write or read that fails ends the run with the folder's name, rather than leaving points out.
class ScratchFile final : public std::streambuf {
public:
    ScratchFile() : m_stream(this) {
        std::string error;
        m_file.emplace("mv72-host-landxml-points", system::TemporaryFile::Reach::ThisProcess,
                       error);
        if (!m_file->File())
            throw std::runtime_error(error);
        m_stream.exceptions(std::ios::badbit); // what this buffer throws reaches the report
    }
    std::iostream& Stream() { return m_stream; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (std::fwrite(text, 1, std::size_t(count), m_file->File()) != std::size_t(count))
            Fail("write");
        return count;
    }
    std::streamsize xsgetn(char* text, std::streamsize count) override {
        const std::size_t read = std::fread(text, 1, std::size_t(count), m_file->File());
        if (read != std::size_t(count) && std::ferror(m_file->File()))
            Fail("read");
        return std::streamsize(read);
    }
    int_type underflow() override { return traits_type::eof(); } // read only in blocks
    // The writer only goes back to the beginning, to read what it wrote, and then to write anew.
    pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode which) override {
        return way == std::ios::beg ? seekpos(pos_type(offset), which) : pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type position, std::ios::openmode) override {
        if (std::fflush(m_file->File()) != 0)
            Fail("write");
        if (off_type(position) != 0 || std::fseek(m_file->File(), 0, SEEK_SET) != 0)
            return pos_type(off_type(-1));
        return position;
    }

private:
    [[noreturn]] void Fail(const char* what) {
        throw std::runtime_error(std::string("cannot ") + what + " the points' scratch file in " +
                                 m_file->Folder().u8string() + ": " + system::LastErrorText());
    }

    std::optional<system::TemporaryFile> m_file;
    std::iostream m_stream;
};

std::optional<double> Value(const Entry& entry, Field field) {
    const Slot& slot = entry[field];
    return slot.present ? std::optional<double>(slot.value) : std::nullopt;
}

// An entry's texts as UTF-8, in buffers kept from one entry to the next.
class Texts {
public:
    std::string_view Name(const Entry& entry) { return Put(m_name, entry.name.View()); }
    std::optional<std::string_view> Of(const Entry& entry, Field field) {
        const Slot& slot = entry[field];
        if (!slot.present)
            return std::nullopt;
        return Put(m_texts[std::size_t(field)], slot.text.View());
    }

private:
    static std::string_view Put(std::string& to, std::wstring_view text) {
        to.clear();
        AppendUtf8(to, text);
        return to;
    }

    std::string m_name;
    std::string m_texts[kFieldCount];
};

class LandXmlReport final : public ReportWriter {
public:
    bool ReadsConversionTexts() const override { return false; }
    LandXmlReport(Output& out, const landxml::Stamp& stamp)
        : m_out(out), m_buffer(out), m_stream(&m_buffer),
          m_writer(m_stream, m_scratch.Stream(), stamp) {}

    void BeginFile(const std::wstring& path) override { m_writer.BeginFile(Utf8(path)); }

    void WriteEntry(const Entry& entry) override {
        // Comments on refused values come before the element of their record.
        for (const Refusal& r : entry.refused)
            m_writer.Refused(entry.line, Utf8(r.text), ConverterName(r.angle, r.unit));
        if (entry.kind == EntryKind::Station)
            m_writer.Station({entry.line, m_texts.Name(entry),
                              Value(entry, Field::InstrumentHeight), Value(entry, Field::X),
                              Value(entry, Field::Y), Value(entry, Field::Z),
                              m_texts.Of(entry, Field::AzimuthPoint), Value(entry, Field::Azimuth),
                              m_texts.Of(entry, Field::Code), m_texts.Of(entry, Field::Date),
                              m_texts.Of(entry, Field::Note)});
        else if (entry.kind == EntryKind::Observation)
            m_writer.Observation(
                {entry.line, m_texts.Name(entry), Value(entry, Field::TargetHeight),
                 Value(entry, Field::HorizontalAngle), Value(entry, Field::VerticalAngle),
                 Value(entry, Field::SlopeDistance), Value(entry, Field::HorizontalDistance),
                 Value(entry, Field::HeightDifference), Value(entry, Field::X),
                 Value(entry, Field::Y), Value(entry, Field::Z), m_texts.Of(entry, Field::Code),
                 m_texts.Of(entry, Field::Date), m_texts.Of(entry, Field::Note)});
        m_out.Spill();
    }

    void EndFile(const FileSummary&) override { m_writer.EndFile(); }

    void End() override {
        m_writer.Finish();
        m_out.Spill();
    }

private:
    Output& m_out;
    OutputBuffer m_buffer;
    std::ostream m_stream;
    ScratchFile m_scratch;
    landxml::LandXmlWriter m_writer;
    Texts m_texts;
};

} // namespace

std::unique_ptr<ReportWriter> NewLandXmlReport(const FormatContext& context) {
    return std::make_unique<LandXmlReport>(context.out,
                                           landxml::Stamp{context.stamp.date, context.stamp.time});
}

} // namespace mv72::host
