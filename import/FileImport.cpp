#include "import/FileImport.h"

#include "import/BookLines.h"
#include "import/Progress.h"
#include "parser/RecordParser.h"
#include "platform/Messages.h"
#include "platform/Platform.h"

#include <exception>
#include <optional>
#include <string>

namespace mv72 {

namespace {

// Buffers for the most characters a line decodes to (a line of a million NUL bytes decodes to
// none), taken before the first call on the target after BeginFile.
struct LineBuffers {
    std::wstring line;    // one decoded line at a time, with room for its terminator
    std::wstring scratch; // the parser's texts made from fields
};

bool Load(BookLines& book, std::FILE* file, std::size_t maxLines, LineBuffers& buffers) noexcept {
    try {
        if (!book.Load(file, maxLines))
            return false;
        buffers.line.resize(book.Longest() + 1);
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
    platform::Separators separators;
    for (std::size_t i = 0; i < count; ++i) {
        // The file changed or failed since it was counted: what was read stands, the rest is
        // reported as unreadable.
        if (!book->Next(text, i + 1 == count) || text.size() >= buffers.line.size()) {
            target->SetCurrentLine(-1);
            ReportMessage(target, kMsgCannotOpenFile);
            return;
        }
        target->SetCurrentLine(static_cast<int>(i));
        const std::size_t size = platform::DecodeOemLine(text, buffers.line.data(), separators);
        parser.ProcessLine(buffers.line.data(), size, separators);
        target->SetProgress(Progress(i + 1, count));
    }
    target->SetProgress(100.0f);

    if (!parser.IsFormatRecognized()) {
        target->SetCurrentLine(-1);
        ReportMessage(target, kMsgUnknownFormat);
    }
}

} // namespace mv72
