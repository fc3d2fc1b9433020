#include "import/FileImport.h"

#include "import/Progress.h"
#include "parser/RecordParser.h"
#include "platform/Messages.h"
#include "platform/Platform.h"
#include "platform/TextReader.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace mv72 {

namespace {

// A line of what is not a regular file is held whole; longer, it is taken for no field book (an
// endless device, such as one giving only zeros).
constexpr std::size_t kMaxHeldLine = 64 << 20;

// A book's lines for the record pass. A regular file is read twice through one window: first
// counting its lines and finding the longest, then for the records. What cannot be read twice
// (a pipe, a device) is read once and its lines' texts held, each ended by a NUL.
class BookLines {
public:
    explicit BookLines(std::FILE* file) noexcept : m_reader(file) {}

    // The first reading. False when the book cannot be read, has more than `maxLines` lines or
    // a line too long to hold, or memory runs out: no host code runs during it, so any failure
    // is the plug-in's own and is reported as an unreadable file.
    bool Load(std::FILE* file, std::size_t maxLines) noexcept {
        m_regular = platform::IsRegularFile(file);
        if (!m_reader.Reserve(m_regular ? 0 : SIZE_MAX))
            return false;
        platform::LineLimits limits;
        limits.keep = !m_regular;
        if (!m_regular)
            limits.maxText = limits.maxSize = kMaxHeldLine;
        for (platform::TextLine line;;) {
            const auto read = m_reader.Next(line, limits);
            if (read == platform::TextReader::kEnd)
                break;
            if (read == platform::TextReader::kFailed || ++m_count > maxLines ||
                (!m_regular && !Hold(line.text)))
                return false;
            m_longest = std::max(m_longest, line.textSize);
            m_lastEnded = line.ended;
        }
        m_rest = m_held.View();
        return !m_regular || (m_reader.Rewind() && m_reader.Reserve(m_longest));
    }

    std::size_t Count() const noexcept { return m_count; }
    // The most characters a line decodes to.
    std::size_t Longest() const noexcept { return m_longest; }

    // The next line's text, valid until the next call; false when the file no longer reads as it
    // did (shorter, failing, a line longer than counted). A line cut short by the end of the file
    // shows that the file was shortened, unless it is the last and ended so when counted.
    bool Next(std::string_view& text, bool last) noexcept {
        if (!m_regular) {
            const char* nul = platform::FindByte(m_rest.data(), m_rest.size(), '\0');
            text = m_rest.substr(0, std::size_t(nul - m_rest.data()));
            m_rest.remove_prefix(text.size() + 1);
            return true;
        }
        platform::LineLimits limits;
        limits.keep = true;
        limits.maxText = m_longest;
        platform::TextLine line;
        if (m_reader.Next(line, limits) != platform::TextReader::kLine ||
            (!line.ended && (!last || m_lastEnded)))
            return false;
        text = line.text;
        return true;
    }

private:
    bool Hold(std::string_view text) noexcept {
        const std::size_t size = m_held.Size() + text.size() + 1;
        if (size > m_held.Capacity()) {
            const std::size_t grown = std::max(size, m_held.Capacity() * 2);
            if (!m_held.Reserve(grown))
                return false;
            platform::PrepareBlock(m_held.Data(), m_held.Capacity());
        }
        std::copy(text.begin(), text.end(), m_held.Data() + m_held.Size());
        m_held.Data()[size - 1] = '\0';
        m_held.Resize(size);
        return true;
    }

    platform::TextReader m_reader;
    bool m_regular = false;
    bool m_lastEnded = false;
    std::size_t m_count = 0, m_longest = 0;
    platform::ByteBuffer m_held;
    std::string_view m_rest;
};

// Buffers for the most characters a line decodes to (a line of a million NUL bytes decodes to
// none), taken before the first call on the target after BeginFile.
struct LineBuffers {
    std::wstring line;    // one decoded line at a time
    std::wstring scratch; // the parser's texts made from fields
};

bool Load(BookLines& book, std::FILE* file, std::size_t maxLines, LineBuffers& buffers) noexcept {
    try {
        if (!book.Load(file, maxLines))
            return false;
        buffers.line.reserve(book.Longest());
        buffers.scratch.reserve(CRecordParser::ScratchLength(book.Longest()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ReportMessage(Plugin::IImportTarget* target, MessageId id) {
    std::wstring text;
    try {
        LoadMessage(id, text);
    } catch (const std::exception&) {
        text.clear(); // no memory for the text: the report goes without it
    }
    target->ReportError(text.c_str());
}

} // namespace

void ImportFile(const wchar_t* path, Plugin::IImportTarget* target, std::int32_t codeStartPos,
                bool vAnglvDist, std::size_t maxLines) {
    target->BeginFile(path);

    platform::UniqueFile handle;
    try {
        handle = platform::OpenTextFile(path);
    } catch (const std::exception&) {
    }
    std::optional<BookLines> book;
    LineBuffers buffers;
    if (handle)
        book.emplace(handle.get());
    if (!book || !Load(*book, handle.get(), maxLines, buffers)) {
        ReportMessage(target, kMsgCannotOpenFile);
        return;
    }

    CRecordParser parser(target, codeStartPos, vAnglvDist, buffers.scratch);
    const std::size_t count = book->Count();
    std::string_view text;
    for (std::size_t i = 0; i < count; ++i) {
        // The file changed or failed since it was counted: what was read stands, the rest is
        // reported as unreadable.
        if (!book->Next(text, i + 1 == count)) {
            target->SetCurrentLine(-1);
            ReportMessage(target, kMsgCannotOpenFile);
            return;
        }
        target->SetCurrentLine(static_cast<int>(i));
        platform::DecodeOemLine(text, buffers.line);
        parser.ProcessLine(buffers.line);
        target->SetProgress(Progress(i + 1, count));
    }
    target->SetProgress(100.0f);

    if (!parser.IsFormatRecognized()) {
        target->SetCurrentLine(-1);
        ReportMessage(target, kMsgUnknownFormat);
    }
}

} // namespace mv72
