/*
 * Gives the enumerations of Entry.h and Warning.h the fixed lowercase names that reports print.
 * Each switch returns a name per enumerator. Unknown, Line and any value outside the enumerators
 * fall past the switch to the return after it.
 */
#include "model/Entry.h"

namespace mv72::host {

// The short unit spellings, such as "m", "mm" and "dms", name how a value was written in the field
// book, not the unit of the stored value.
const char* ReadAsName(ReadAs readAs) {
    switch (readAs) {
    case ReadAs::Metres:
        return "m";
    case ReadAs::Millimetres:
        return "mm";
    case ReadAs::Degrees:
        return "deg";
    case ReadAs::Dms:
        return "dms";
    case ReadAs::Gon:
        return "gon";
    case ReadAs::Unknown:
        break;
    }
    return "unknown";
}

const char* StatusName(FileStatus status) {
    switch (status) {
    case FileStatus::Imported:
        return "imported";
    case FileStatus::CannotOpen:
        return "cannot-open";
    case FileStatus::UnknownFormat:
        return "unknown-format";
    case FileStatus::Failed:
        return "failed";
    }
    return "unknown";
}

// EntryKind::Line breaks out of the switch and shares the trailing return "line", the same one a
// value outside the enumerators gets.
const char* KindName(EntryKind kind) {
    switch (kind) {
    case EntryKind::Station:
        return "station";
    case EntryKind::Observation:
        return "observation";
    case EntryKind::Line:
        break;
    }
    return "line";
}

// These names are hyphenated lowercase, such as "not-a-record", "nul-bytes" and "not-in-cp866".
const char* WarningKindName(FieldBookWarningKind kind) {
    switch (kind) {
    case FieldBookWarningKind::NotARecord:
        return "not-a-record";
    case FieldBookWarningKind::NulBytes:
        return "nul-bytes";
    case FieldBookWarningKind::UnreadBytes:
        return "unread-bytes";
    case FieldBookWarningKind::Utf8:
        return "utf-8";
    case FieldBookWarningKind::Utf16:
        return "utf-16";
    case FieldBookWarningKind::Cp1251:
        return "cp1251";
    case FieldBookWarningKind::Cp866:
        return "cp866";
    case FieldBookWarningKind::NotInCp866:
        return "not-in-cp866";
    }
    return "unknown";
}

} // namespace mv72::host
