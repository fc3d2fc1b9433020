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
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace mv72::host {

class InputInspection final : public InputWatcher {
public:
    void BeginFile(const std::wstring& path) override;
    void AtLine(int line) override;
    std::string_view CurrentCode() override { return m_code; }
    void EndFile(FileSummary& file, bool taken) override;

private:
    // Reads more of the file into the chunk; false at its end.
    bool Refill();

    system::FilePtr m_file;
    std::uint64_t m_left = 0; // bytes of the file not read yet
    std::string m_readError;
    std::vector<char> m_chunk;
    std::size_t m_at = 0, m_size = 0; // the unread bytes of m_chunk
    std::unique_ptr<FieldBookInspector> m_inspector;
    std::vector<FieldBookWarning> m_warnings;
    // The record codes of the lines read but not reached by the plug-in yet (the inspector
    // takes the file's first bytes together), the first of them line m_nextLine.
    std::deque<std::string> m_codes;
    std::uint64_t m_nextLine = 0;
    std::string m_code;
};

} // namespace mv72::host
