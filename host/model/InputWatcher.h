// What the host learns from the bytes of the file being imported, read along with the import:
// the builder of entries tells it where the plug-in is, asks it for a line's record code, and
// hands each of its warnings on as it is found.
#pragma once

#include "model/Entry.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace mv72::host {

class InputWatcher {
public:
    virtual ~InputWatcher() = default;

    // Takes each warning about the file's bytes as it is found.
    std::function<void(const FieldBookWarning&)> onWarning;

    virtual void BeginFile(const std::wstring& path) = 0;
    // The plug-in is at this 0-based line; lines come in order.
    virtual void AtLine(int line) = 0;
    // The plug-in began a record on its current line.
    virtual void LineIsRecord() = 0;
    // Character `index` of field 2 of the line the plug-in is at, trimmed; NUL when the field
    // is shorter or the line is not known.
    virtual char CodeCharacter(std::size_t index) = 0;
    // The file is over; `taken` is false when the plug-in could not read it, and then nothing
    // more of it is read. Gives the last warnings, and adds the reason a read failed to `file`.
    virtual void EndFile(FileSummary& file, bool taken) = 0;
};

} // namespace mv72::host
