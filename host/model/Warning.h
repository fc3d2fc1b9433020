// What the host itself finds in a field book's bytes, apart from what the plug-in delivers.
#pragma once

#include <cstdint>
#include <string>

namespace mv72::host {

enum class FieldBookWarningKind {
    NotARecord,  // count: the line's fields
    NulBytes,    // count: NUL bytes on the line
    UnreadBytes, // the line holding a 0x1A byte that ends the input early; count: bytes after it
    Utf8,        // whole file; count: multi-byte characters (0 when a byte-order mark decided)
    Utf16,       // whole file; count: 0
    Cp1251,      // whole file, judged on its first bytes; count: 0
    Cp866,       // whole file read as another encoding, judged on its first bytes; count: 0
    NotInCp866,  // characters code page 866 has none for, converting; count: how many
};

// "not-a-record", "nul-bytes", "unread-bytes", "utf-8", "utf-16", "cp1251", "cp866",
// "not-in-cp866": for machine-readable reports.
const char* WarningKindName(FieldBookWarningKind kind);

struct FieldBookWarning {
    FieldBookWarningKind kind = FieldBookWarningKind::NotARecord;
    // 1-based, the plug-in's line index + 1; 0 for the whole file, and for the summary of the
    // lines of one kind beyond the first few (count: how many lines).
    std::uint64_t line = 0;
    std::uint64_t count = 0;
    std::string message; // English, one sentence, without path or line number
    // Said on standard error before the import began, so that the file's own lines there leave
    // it out; the documents hold it all the same.
    bool said = false;
};

} // namespace mv72::host
