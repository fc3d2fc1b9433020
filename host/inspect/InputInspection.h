// The host's one reader of a field book besides the plug-in: it reads each file once, along
// with the import, a line as the plug-in reaches it, for the warnings and for the record code
// of the line the plug-in is at.
//
// Only a regular file is read, opened without waiting and no further than its size then: the
// bytes of a pipe or a device are the plug-in's alone (a second reader would take them from it,
// or never end). When the plug-in gives up on a file, nothing more of it is read.
#pragma once

#include "inspect/FieldBookInspector.h"
#include "model/InputWatcher.h"
#include "system/FileAccess.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host {

class InputInspection final : public InputWatcher {
public:
    // What was said about a file before the import (its encoding, judged on its first bytes):
    // its warnings begin with these, and the inspector does not judge its encoding again.
    std::function<std::vector<FieldBookWarning>(const std::wstring& path)> saidBefore;

    void BeginFile(const std::wstring& path) override;
    void AtLine(int line) override;
    void LineIsRecord() override { m_record = true; }
    // Field 2 of the line the plug-in is at, trimmed (empty when it is not known), valid until
    // the next call.
    std::string_view CurrentCode();
    char CodeCharacter(std::size_t index) override;
    void EndFile(FileSummary& file, bool taken) override;

private:
    // Reads more of the file into the chunk; false at its end.
    bool Refill();
    // Takes the next line (to its line feed, or the file's end) as the current one.
    bool TakeLine();
    // Field 2 of the current line's content, untrimmed.
    std::string_view CodeField() const;
    // Hands the current line to the inspector, with what the plug-in made of it.
    void Pass();

    system::FilePtr m_file;
    std::uint64_t m_left = 0; // bytes of the file not read yet
    std::string m_readError;
    std::vector<char> m_chunk;
    std::size_t m_at = 0, m_size = 0; // the unread bytes of m_chunk
    std::unique_ptr<FieldBookInspector> m_inspector;

    // The line the plug-in is at: its bytes (in the chunk, or in m_spanning when it crosses a
    // chunk's end), its number, whether the plug-in took it for a record, and its code once
    // asked for.
    std::string_view m_line;
    std::size_t m_content = 0; // the line's content, before its line feed, a NUL or a 0x1A
    bool m_clean = false;      // no NUL or 0x1A in it, and a line feed at its end
    std::string m_spanning;
    bool m_hasLine = false;
    std::int64_t m_lineNumber = -1;
    bool m_record = false;
    bool m_coded = false;
    std::string m_code;
    bool m_ended = false; // a 0x1A byte ended the plug-in's input
};

} // namespace mv72::host
