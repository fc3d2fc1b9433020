// What the reference host's reports receive from its import target: one entry at a time, a
// record or a line's refusals, complete, then each file's summary.
#pragma once

#include "model/EntryText.h"
#include "model/Warning.h"
#include "model/Operations.h"

#include <array>
#include <string>
#include <vector>

namespace mv72::host {

// How a value was written in the field book.
enum class ReadAs { Metres, Millimetres, Degrees, Dms, Gon, Unknown };

// One value or text of an entry; `present` says whether the plug-in delivered it.
struct Slot {
    bool present = false;
    double value = 0;                // metres or decimal degrees
    ReadAs readAs = ReadAs::Unknown; // values only
    EntryText text;                  // what the converter read, or the delivered text
};

// A text a converter refused on the entry's line.
struct Refusal {
    bool angle = false;
    int unit = 0;
    std::wstring text;
};

enum class EntryKind {
    Station,
    Observation,
    // A line that began no record but on which something was refused or reported.
    Line,
};

struct Entry {
    int line = 0; // 1-based
    EntryKind kind = EntryKind::Line;
    EntryText name;
    std::array<Slot, kFieldCount> slots; // indexed by Field
    std::vector<Refusal> refused;
    std::vector<std::wstring> messages; // the plug-in's messages on this line

    bool IsRecord() const { return kind != EntryKind::Line; }
    const Slot& operator[](Field field) const { return slots[std::size_t(field)]; }
    Slot& operator[](Field field) { return slots[std::size_t(field)]; }
};

enum class FileStatus {
    Imported,
    CannotOpen,
    UnknownFormat,
    // The plug-in failed while importing the file.
    Failed,
};

struct FileSummary {
    std::wstring path;
    FileStatus status = FileStatus::Imported;
    int lines = 0;
    int records = 0;
    int stations = 0;
    // The plug-in's messages about the whole file (it sends at most one).
    std::vector<std::wstring> messages;
    // Why the host could not read the file's bytes for its warnings, which the reports hear of
    // as they are found (ReportWriter::WriteWarning).
    std::string readError;

    int Observations() const { return records - stations; }
    int Ignored() const { return lines - records; }
};

const char* ReadAsName(ReadAs readAs);
const char* StatusName(FileStatus status);
const char* KindName(EntryKind kind);

} // namespace mv72::host
