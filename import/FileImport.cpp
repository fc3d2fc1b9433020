// Importing one file: announce it, read and decode every line, then parse line by line with
// line and progress reports.
#include "plugin/ImportPlugin.h"
#include "plugin/Messages.h"

#include "import/TextLines.h"
#include "parser/RecordParser.h"
#include "platform/Platform.h"

#include <cstdint>
#include <vector>

namespace {

// Percent done after `done` of `total` lines, computed in single precision so that the
// last line gives exactly 100.
float Progress(std::size_t done, std::size_t total) {
    return static_cast<float>(std::uint64_t(100) * done) / static_cast<float>(total);
}

} // namespace

void CImportPluginImpl::ImportFile(const std::wstring& path, Plugin::IImportTarget* target) {
    target->BeginFile(path.c_str());

    // Reading is all or nothing: a file that cannot be opened, or whose reading fails before
    // its end, is reported instead of being imported in part.
    const mv72::platform::UniqueFile file = mv72::platform::OpenTextFile(path);
    std::vector<std::wstring> lines;
    if (!file || !mv72::ReadDecodedLines(file.get(), lines)) {
        target->ReportError(mv72::Message(mv72::kMsgCannotOpenFile).c_str());
        return;
    }

    CRecordParser parser(target, m_codeStartPos, m_vAnglvDist);
    const std::size_t count = lines.size();
    for (std::size_t i = 0; i < count; ++i) {
        target->SetCurrentLine(static_cast<int>(i));
        parser.ProcessLine(lines[i]);
        target->SetProgress(Progress(i + 1, count));
    }
    target->SetProgress(100.0f);

    if (!parser.IsFormatRecognized()) {
        target->SetCurrentLine(-1);
        target->ReportError(mv72::Message(mv72::kMsgUnknownFormat).c_str());
    }
}
