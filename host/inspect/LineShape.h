// What decides whether the plug-in takes one line of a field book for a record, gathered
// byte by byte in bounded memory: the number of fields and the trimmed fields 0 and 2.
#pragma once

#include "system/ByteSearch.h"

#include <cstddef>
#include <string>

namespace mv72::host {

// One field as trimming leaves it, without holding more than its first few bytes.
class TrimmedField {
public:
    static constexpr std::size_t kKept = 12;

    void Add(char byte);
    std::size_t Length() const { return m_length; } // in code page 866 characters
    bool Digits() const { return m_length != 0 && m_digits; }
    char First() const { return m_length != 0 ? m_kept[0] : '\0'; }
    // The trimmed text when it is at most kKept bytes long.
    std::string Text() const { return std::string(m_kept, m_length < kKept ? m_length : kKept); }

private:
    std::size_t m_length = 0;
    std::size_t m_pendingSpace = 0; // white space after the last other character
    bool m_digits = true;
    char m_kept[kKept] = {};
};

// White space as the plug-in trims it from a field: ASCII tab to carriage return, space, and
// code page 866's no-break space (0xFF), as Windows classifies it.
bool IsFieldSpace(char byte);

class LineShape {
public:
    // A byte of the line's content: neither the line feed nor anything from a NUL byte on.
    void Add(char byte) {
        if (byte == '|')
            ++m_separators;
        else if (m_separators == 0)
            m_field0.Add(byte);
        else if (m_separators == 2)
            m_code.Add(byte);
    }

    // A run of the line's content: fields 0 to 2 byte by byte, then only the separators count.
    void Add(const char* begin, const char* end) {
        for (; begin != end && m_separators < 3; ++begin)
            Add(*begin);
        if (begin != end)
            m_separators += system::CountByte(begin, end, '|');
    }

    std::size_t Fields() const { return m_separators + 1; }
    const TrimmedField& Code() const { return m_code; }
    bool IsRecord() const;
    // Why a line that looks like a record is none, as English text; empty for a record and
    // for a line that does not look like one.
    std::string Complaint() const;

private:
    std::size_t m_separators = 0;
    TrimmedField m_field0;
    TrimmedField m_code; // field 2
};

} // namespace mv72::host
