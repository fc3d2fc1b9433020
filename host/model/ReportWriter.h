// What the import target feeds while the plug-in delivers: a report writes each entry when it
// is complete and then forgets it, so nothing grows with the file.
#pragma once

#include "model/Entry.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace mv72::host {

class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    // Whether the writer wants every call on the target (the trace).
    virtual bool WantsCalls() const { return false; }
    // Whether the writer reads a record's name, values and texts. One that reads only where an
    // entry is, its refusals and its messages says no; when none reads them, the target keeps
    // none.
    virtual bool ReadsRecords() const { return true; }
    // One call on the target as a host developer sees it, e.g. SetCurrentLine(3).
    virtual void Call(std::string_view) {}
    // The calls since the writer last heard anything, each ending in '\n': a trace has a line
    // for every call, so a writer that keeps them as text takes them in runs. Each is handed to
    // Call unless overridden.
    virtual void Calls(std::string_view lines) {
        for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos;) {
            Call(lines.substr(0, end));
            lines.remove_prefix(end + 1);
        }
    }

    virtual void BeginFile(const std::wstring& /*path*/) {}
    // A record, or a line's refusals and messages, once nothing more can come for it.
    virtual void WriteEntry(const Entry&) {}
    virtual void EndFile(const FileSummary&) {}
    // After the last file.
    virtual void End() {}
};

} // namespace mv72::host
