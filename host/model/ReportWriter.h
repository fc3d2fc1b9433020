// What the import target feeds while the plug-in delivers: a report writes each entry when it
// is complete and then forgets it, so nothing grows with the file.
#pragma once

#include "model/Entry.h"

#include <string>

namespace mv72::host {

class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    // Whether the writer reads a record's name, values and texts. One that reads only where an
    // entry is, its refusals and its messages says no; when none reads them, the target keeps
    // none.
    virtual bool ReadsRecords() const { return true; }
    // Whether the writer shows the text a converter read for a value (not only the value);
    // when none does, the texts are not carried from the plug-in's thread.
    virtual bool ReadsConversionTexts() const { return true; }

    virtual void BeginFile(const std::wstring& /*path*/) {}
    // A record, or a line's refusals and messages, once nothing more can come for it.
    virtual void WriteEntry(const Entry&) {}
    // One of the host's warnings about the file's bytes, as it is found: after the entry of its
    // line, in the order of the lines (whole-file warnings at the end, or once the file's first
    // bytes decide them).
    virtual void WriteWarning(const FieldBookWarning&) {}
    virtual void EndFile(const FileSummary&) {}
    // After the last file.
    virtual void End() {}
};

} // namespace mv72::host
