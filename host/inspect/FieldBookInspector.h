// The host's own look at a field book's bytes before the plug-in reads it: lines that look
// like records but are not, a file in UTF-8 or UTF-16 instead of code page 866, bytes the
// plug-in never reads after a 0x1A byte, and NUL bytes. The plug-in is not involved; the
// inspector reads the bytes as the plug-in does (text mode, lines at LF, fields at '|') and
// numbers the lines as the plug-in does.
#pragma once

#include "inspect/LineShape.h"
#include "model/Warning.h"
#include "inspect/Utf8Census.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mv72::host {

// Takes a file's bytes in chunks of any size and reports what it sees through `sink`: a
// line's warnings once its line feed arrives (each line at most once per kind; the lines of
// the first kHeadBytes bytes once those are in), whole-file verdicts as soon as they are
// known, the rest (the 0x1A byte, UTF-8 without a byte-order mark) from Finish. Every line
// that deserves a warning gets one: what standard error shows of them is limited where they
// are written (notices/WarningLines.h). Memory stays the same whatever the size of the file or
// of its lines.
//
// - A UTF-16 file is decided on its first kHeadBytes bytes, before any line is reported, and
//   gives that one warning: its NUL and 0x1A bytes are its encoding, not faults of their own.
// - A UTF-8 file is decided on a byte-order mark at once, otherwise at Finish.
// - 0x1A: reported when anything but further 0x1A bytes and white space follows it (a single
//   one at the end, or 0x1A padding, is how old editors end a file; nothing is lost).
class FieldBookInspector {
public:
    using Sink = std::function<void(const FieldBookWarning&)>;

    static constexpr std::size_t kHeadBytes = 512;

    explicit FieldBookInspector(Sink sink);

    void Feed(const char* bytes, std::size_t size);
    // Feed for one whole line that ends with its line feed and holds no NUL or 0x1A byte: the
    // same, without looking for them again.
    void FeedLine(const char* bytes, std::size_t size);
    // The line that the next bytes begin is one the plug-in took for a record: it needs no
    // look at its fields, which only tell lines that are not records apart.
    void NextLineIsRecord() { m_takenAsRecord = true; }
    // After the last byte; reports the last line's and the whole file's warnings.
    void Finish();

    // What the plug-in will see of the file, once Finish has run.
    std::uint64_t Lines() const { return m_lines; }
    std::uint64_t Records() const { return m_records; }

private:
    void DecideHead();
    void Scan(const char* bytes, std::size_t size);
    void EndLine();
    void LineWarning(FieldBookWarningKind kind, std::uint64_t count, std::string message);
    void Report(FieldBookWarningKind kind, std::uint64_t line, std::uint64_t count,
                std::string message);

    Sink m_sink;
    std::string m_head;                      // the first bytes, held until the encoding is decided
    std::vector<FieldBookWarning> m_waiting; // the head's line warnings, meanwhile
    bool m_headDecided = false;
    bool m_utf16 = false;
    bool m_utf8Bom = false;
    Utf8Census m_utf8;

    std::uint64_t m_lines = 0; // lines ended so far
    std::uint64_t m_records = 0;
    bool m_lineOpen = false; // a byte of the next line has been read
    bool m_lineCut = false;  // a NUL byte ended the line's content
    bool m_takenAsRecord = false;
    std::uint64_t m_lineNuls = 0;
    LineShape m_shape;

    bool m_stopped = false; // a 0x1A byte ended the input
    std::uint64_t m_stopLine = 0;
    std::uint64_t m_unread = 0;
    bool m_unreadBlank = true; // only 0x1A bytes and white space after the 0x1A byte
};

} // namespace mv72::host
