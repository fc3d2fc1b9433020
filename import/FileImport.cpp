#include "import/FileImport.h"

#include "import/Progress.h"
#include "import/TextLines.h"
#include "parser/RecordParser.h"
#include "platform/Messages.h"
#include "platform/Platform.h"

#include <exception>
#include <string>

namespace mv72 {

namespace {

// Everything a file's import holds in memory: its text, and buffers for the most characters a
// line decodes to (a line of a million NUL bytes decodes to none).
struct LoadedFile {
    platform::ByteBuffer text;
    LineCount count;
    std::wstring line;    // one decoded line at a time
    std::wstring scratch; // the parser's texts made from fields
};

// Reading is all or nothing, and all memory is taken here, before the first call on the
// target after BeginFile: no host code runs, so any failure is the plug-in's own and is
// reported as an unreadable file.
bool Load(const wchar_t* path, std::size_t maxLines, LoadedFile& file) noexcept {
    try {
        const platform::UniqueFile handle = platform::OpenTextFile(path);
        if (!handle || !platform::ReadText(handle.get(), file.text))
            return false;
        file.count = CountLines(file.text.View());
        if (file.count.lines > maxLines)
            return false;
        file.line.reserve(file.count.longest);
        file.scratch.reserve(CRecordParser::ScratchLength(file.count.longest));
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

    LoadedFile file;
    if (!Load(path, maxLines, file)) {
        ReportMessage(target, kMsgCannotOpenFile);
        return;
    }

    CRecordParser parser(target, codeStartPos, vAnglvDist, file.scratch);
    std::string_view rest = file.text.View();
    const std::size_t count = file.count.lines;
    for (std::size_t i = 0; i < count; ++i) {
        target->SetCurrentLine(static_cast<int>(i));
        platform::DecodeOemLine(TakeLine(rest), file.line);
        parser.ProcessLine(file.line);
        target->SetProgress(Progress(i + 1, count));
    }
    target->SetProgress(100.0f);

    if (!parser.IsFormatRecognized()) {
        target->SetCurrentLine(-1);
        ReportMessage(target, kMsgUnknownFormat);
    }
}

} // namespace mv72
