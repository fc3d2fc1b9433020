/*
 * Routes UTF-8 text for standard output and error to a console that takes wide text: ConsoleOf
 * makes each stream's ConsoleStream once, WriteText and ConsoleBuffer hand text to it, and
 * Utf8Pieces holds back a sequence split between writes. ConsoleIostreams points std::cout and
 * std::cerr at such buffers while it lives.
 */
#include "console/ConsoleStream.h"

#include "kit/Text.h"

#include <iostream>
#include <memory>
#include <streambuf>

namespace mv72::host {

namespace {

// Hands what the stream buffer gets to the console, unbuffered: the console keeps the order
// of everything written to it.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(ConsoleStream& console) : m_console(console) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        // A refused write reports nothing written, which makes the ostream fail.
        return m_console.Write(std::string_view(text, std::size_t(count))) ? count : 0;
    }
    int_type overflow(int_type c) override {
        // An end-of-file passed in asks for nothing to be written, and counts as success.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return m_console.Write(std::string_view(&byte, 1)) ? c : traits_type::eof();
    }

private:
    ConsoleStream& m_console;
};

std::unique_ptr<ConsoleStream> ConsoleFor(std::FILE* stream) {
    system::WideWriter writer = system::ConsoleWriter(stream);
    return writer ? std::make_unique<ConsoleStream>(std::move(writer)) : nullptr;
}

} // namespace

std::wstring Utf8Pieces::Take(std::string_view bytes) {
    // A moved-from string has no set value, hence the clear.
    std::string text = std::move(m_pending);
    m_pending.clear();
    text.append(bytes);
    // A lead byte among the last three whose sequence runs past the end waits.
    const std::size_t from = text.size() > 3 ? text.size() - 3 : 0;
    for (std::size_t i = text.size(); i-- > from;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        if (std::size_t(Utf8LeadOf(byte).length) > text.size() - i) {
            m_pending = text.substr(i);
            text.resize(i);
        }
        break;
    }
    return Wide(text);
}

ConsoleStream* ConsoleOf(std::FILE* stream) {
    // Made on first use and kept until exit; any other stream has no console.
    static const std::unique_ptr<ConsoleStream> out = ConsoleFor(stdout);
    static const std::unique_ptr<ConsoleStream> err = ConsoleFor(stderr);
    return stream == stdout ? out.get() : stream == stderr ? err.get() : nullptr;
}

bool WriteText(std::FILE* stream, std::string_view utf8) {
    if (ConsoleStream* console = ConsoleOf(stream)) {
        // What went through the C library first comes out first.
        const bool flushed = std::fflush(stream) == 0;
        return console->Write(utf8) && flushed;
    }
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    return std::fflush(stream) == 0 && written;
}

ConsoleIostreams::ConsoleIostreams() {
    if (ConsoleStream* console = ConsoleOf(stdout)) {
        static ConsoleBuffer buffer(*console);
        // Text already in std::cout's buffer leaves through it before the swap.
        std::cout.flush();
        m_out = std::cout.rdbuf(&buffer);
    }
    if (ConsoleStream* console = ConsoleOf(stderr)) {
        static ConsoleBuffer buffer(*console);
        m_err = std::cerr.rdbuf(&buffer);
    }
}

ConsoleIostreams::~ConsoleIostreams() {
    if (m_out)
        std::cout.rdbuf(m_out);
    if (m_err)
        std::cerr.rdbuf(m_err);
}

} // namespace mv72::host
