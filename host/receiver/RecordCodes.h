// The record codes of a field book, read by the host from the file's bytes as the plug-in
// splits them. The import target needs one only where the calls cannot tell: a distance of
// zero is zero in metres and in millimetres alike, and only the record code of the line on
// which the plug-in asked for its distance converter says which unit the field book wrote.
#pragma once

#include "system/FileAccess.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace mv72::host {

class RecordCodes {
public:
    // Nothing is opened until a code is asked for.
    explicit RecordCodes(std::wstring path) : m_path(std::move(path)) {}

    // Field 2 of the 0-based line, trimmed; nothing when the file cannot be read (again) or
    // has no such line. Reads forward; the last line asked for is kept, an earlier one
    // reopens the file.
    std::optional<std::string> CodeOf(int line);

private:
    std::optional<std::string> Read(int line);

    static constexpr std::size_t kChunk = 64 * 1024;

    std::wstring m_path;
    system::FilePtr m_file;
    std::vector<char> m_chunk;
    std::size_t m_at = 0, m_size = 0; // the unread bytes of m_chunk
    int m_next = 0;                   // the line the stream stands at
    bool m_ended = false;
    int m_lastLine = -1;
    std::optional<std::string> m_lastCode;
};

} // namespace mv72::host
