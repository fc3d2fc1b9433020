// The host's own warnings about a field book, apart from what the plug-in delivers: what it
// finds in the file's bytes, the stations whose points it cannot compute, and the checks of
// the survey beyond their tolerances.
#pragma once

#include <cstddef>
#include <iterator>
#include <cstdint>
#include <string>

namespace mv72::host {

enum class FieldBookWarningKind {
    NotARecord,  // count: the line's fields
    NulBytes,    // count: NUL bytes on the line
    UnreadBytes, // the line holding a 0x1A byte that ends the input early; count: bytes after it
    Utf8,        // whole file; count: multi-byte characters (0 when a byte-order mark decided)
    Utf16,       // whole file; count: 0
    NotOriented, // the station's line; count: 0 (formats of points only)
    OutOfReach,  // a point's line: a coordinate beyond 1e9 m or no number; count: 0 (points)
    Cp1251,      // whole file, judged on its first bytes; count: 0
    Cp866,       // whole file read as another encoding, judged on its first bytes; count: 0
    NotInCp866,  // characters code page 866 has none for, converting; count: how many
    Check,       // a point's two positions beyond the tolerance: the second's line; count: 0
    Orientation, // a station's two orientations beyond it: the station's line; count: 0
    Misclosure,  // a traverse closing beyond the tolerances: its closing sight's line; count: 0
    LeftOut,     // a computed position left out of the catalogue's mean: its line; count: 0
};

// The one table of warning kinds, in the enumeration's order, which every writer of warnings
// reads: the name machine-readable reports and the standard-error lines give each kind.
struct WarningKindRow {
    FieldBookWarningKind kind;
    const char* name;
};
inline constexpr WarningKindRow kWarningKinds[] = {
    {FieldBookWarningKind::NotARecord, "not-a-record"},
    {FieldBookWarningKind::NulBytes, "nul-bytes"},
    {FieldBookWarningKind::UnreadBytes, "unread-bytes"},
    {FieldBookWarningKind::Utf8, "utf-8"},
    {FieldBookWarningKind::Utf16, "utf-16"},
    {FieldBookWarningKind::NotOriented, "not-oriented"},
    {FieldBookWarningKind::OutOfReach, "out-of-reach"},
    {FieldBookWarningKind::Cp1251, "cp1251"},
    {FieldBookWarningKind::Cp866, "cp866"},
    {FieldBookWarningKind::NotInCp866, "not-in-cp866"},
    {FieldBookWarningKind::Check, "check"},
    {FieldBookWarningKind::Orientation, "orientation"},
    {FieldBookWarningKind::Misclosure, "misclosure"},
    {FieldBookWarningKind::LeftOut, "left-out"},
};
inline constexpr std::size_t kWarningKindCount = std::size(kWarningKinds);

constexpr bool WarningKindsInOrder() {
    for (std::size_t i = 0; i < kWarningKindCount; ++i)
        if (std::size_t(kWarningKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(WarningKindsInOrder(), "the table is indexed by FieldBookWarningKind");

// "not-a-record", "nul-bytes", ...: the kind's name in the table.
inline const char* WarningKindName(FieldBookWarningKind kind) {
    return kWarningKinds[std::size_t(kind)].name;
}

struct FieldBookWarning {
    FieldBookWarningKind kind = FieldBookWarningKind::NotARecord;
    // 1-based, the plug-in's line index + 1; 0 for the whole file.
    std::uint64_t line = 0;
    std::uint64_t count = 0;
    std::string message; // English, one sentence, without path or line number
    // Said on standard error before the import began, so that the file's own lines there leave
    // it out; the documents hold it all the same.
    bool said = false;
};

} // namespace mv72::host
