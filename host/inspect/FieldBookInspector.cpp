#include "inspect/FieldBookInspector.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/Counted.h"
#include "system/ByteSearch.h"

namespace mv72::host {

namespace {

constexpr char kEndOfFile = '\x1A';

bool StartsWith(const std::string& bytes, const char* prefix) {
    return bytes.compare(0, std::strlen(prefix), prefix) == 0;
}

// Which byte of each pair is the high byte of UTF-16 text in the first bytes, if any: a file
// without a byte-order mark counts when at least a quarter of the pairs have a NUL high byte
// (ASCII digits, separators, spaces) and no low byte is NUL.
const char* Utf16Order(const std::string& head) {
    if (StartsWith(head, "\xFF\xFE"))
        return "little-endian, byte-order mark";
    if (StartsWith(head, "\xFE\xFF"))
        return "big-endian, byte-order mark";
    const std::size_t pairs = head.size() / 2;
    if (pairs < 4)
        return nullptr;
    std::size_t nuls[2] = {0, 0};
    for (std::size_t i = 0; i < pairs * 2; ++i)
        nuls[i % 2] += head[i] == '\0';
    if (nuls[0] == 0 && nuls[1] * 4 >= pairs)
        return "little-endian";
    if (nuls[1] == 0 && nuls[0] * 4 >= pairs)
        return "big-endian";
    return nullptr;
}

} // namespace

FieldBookInspector::FieldBookInspector(Sink sink) : m_sink(std::move(sink)) {
    m_head.reserve(kHeadBytes);
}

void FieldBookInspector::Report(FieldBookWarningKind kind, std::uint64_t line, std::uint64_t count,
                                std::string message) {
    m_sink(FieldBookWarning{kind, line, count, std::move(message)});
}

void FieldBookInspector::Feed(const char* bytes, std::size_t size) {
    m_utf8.Add(bytes, size);
    if (!m_headDecided) {
        m_head.append(bytes, std::min(size, kHeadBytes - m_head.size()));
        Scan(bytes, size);
        if (m_head.size() == kHeadBytes)
            DecideHead();
        return;
    }
    Scan(bytes, size);
}

void FieldBookInspector::FeedLine(const char* bytes, std::size_t size) {
    if (m_stopped || m_lineOpen) { // not at a line's start: the general way
        Feed(bytes, size);
        return;
    }
    m_utf8.Add(bytes, size);
    if (!m_headDecided)
        m_head.append(bytes, std::min(size, kHeadBytes - m_head.size()));
    if (!m_takenAsRecord)
        m_shape.Add(bytes, bytes + size - 1);
    EndLine();
    if (!m_headDecided && m_head.size() == kHeadBytes)
        DecideHead();
}

// The lines of the head are read as they come, and their warnings wait for the verdict.
void FieldBookInspector::DecideHead() {
    m_headDecided = true;
    if (const char* order = Utf16Order(m_head)) {
        m_utf16 = true;
        Report(FieldBookWarningKind::Utf16, 0, 0,
               std::string("the file looks like UTF-16 (") + order +
                   ") rather than code page 866; the plug-in reads it as code page 866 and "
                   "finds little or nothing in it");
    } else if (StartsWith(m_head, "\xEF\xBB\xBF")) {
        m_utf8Bom = true;
        Report(FieldBookWarningKind::Utf8, 0, 0,
               "the file begins with a UTF-8 byte-order mark: it looks like UTF-8 rather than "
               "code page 866, and the plug-in reads it as code page 866, so letters come out "
               "garbled; --encoding utf-8 converts it");
    }
    std::string().swap(m_head);
    std::vector<FieldBookWarning> waiting;
    waiting.swap(m_waiting);
    // UTF-16 text is full of NUL bytes and fields no record has; one warning says it all.
    if (!m_utf16)
        for (FieldBookWarning& warning : waiting)
            m_sink(warning);
}

void FieldBookInspector::Scan(const char* bytes, std::size_t size) {
    const char* p = bytes;
    const char* const end = bytes + size;
    while (p != end && !m_stopped) {
        // A line's content runs to its line feed, a NUL, or a 0x1A.
        const char* const special = system::FindAny(p, end, '\n', kEndOfFile, '\0');
        if (special != p) {
            m_lineOpen = true;
            if (!m_lineCut && !m_takenAsRecord)
                m_shape.Add(p, special);
        }
        if (special == end)
            return;
        p = special + 1;
        if (*special == kEndOfFile) {
            // The plug-in's input ends here; a line cut by it still counts.
            m_stopped = true;
            m_stopLine = m_lines + 1;
            if (m_lineOpen)
                EndLine();
        } else if (*special == '\n') {
            EndLine();
        } else {
            m_lineOpen = true;
            m_lineCut = true;
            ++m_lineNuls;
        }
    }
    if (m_stopped) {
        m_unread += std::uint64_t(end - p);
        m_unreadBlank = m_unreadBlank && std::all_of(p, end, [](char c) {
                            return c == kEndOfFile || IsFieldSpace(c);
                        });
    }
}

void FieldBookInspector::EndLine() {
    ++m_lines;
    if (m_lineNuls != 0)
        LineWarning(FieldBookWarningKind::NulBytes, m_lineNuls,
                    Counted(m_lineNuls, "NUL byte") +
                        ": the plug-in reads the line only up to the first one");
    if (m_takenAsRecord || m_shape.IsRecord()) {
        ++m_records;
    } else {
        std::string complaint = m_shape.Complaint();
        if (!complaint.empty())
            LineWarning(FieldBookWarningKind::NotARecord, m_shape.Fields(), std::move(complaint));
    }
    m_shape = LineShape();
    m_takenAsRecord = false;
    m_lineOpen = false;
    m_lineCut = false;
    m_lineNuls = 0;
}

void FieldBookInspector::LineWarning(FieldBookWarningKind kind, std::uint64_t count,
                                     std::string message) {
    // UTF-16 text is full of NUL bytes and fields no record has; one warning says it all.
    if (m_utf16)
        return;
    if (m_headDecided)
        Report(kind, m_lines, count, std::move(message));
    else
        m_waiting.push_back(FieldBookWarning{kind, m_lines, count, std::move(message)});
}

void FieldBookInspector::Finish() {
    if (!m_headDecided)
        DecideHead();
    m_utf8.Finish();
    if (m_stopped) {
        if (!m_unreadBlank && !m_utf16)
            Report(FieldBookWarningKind::UnreadBytes, m_stopLine, m_unread,
                   "a 0x1A byte (end-of-file mark) ends the plug-in's input here; " +
                       Counted(m_unread, "byte") + " after it were not read");
    } else if (m_lineOpen) {
        EndLine(); // a last line without a line feed counts
    }
    // Cyrillic in code page 866 almost never reads as valid UTF-8; a few valid multi-byte
    // characters and not one invalid sequence mean UTF-8. A 2-byte character (Latin-1 or
    // Cyrillic, as UTF-8) alone is enough: in code page 866 it would be a box-drawing
    // character directly before a letter.
    if (!m_utf16 && !m_utf8Bom && m_utf8.Invalid() == 0 &&
        (m_utf8.TwoByte() >= 1 || m_utf8.MultiByte() >= 3))
        Report(FieldBookWarningKind::Utf8, 0, m_utf8.MultiByte(),
               "the file looks like UTF-8 (" + Counted(m_utf8.MultiByte(), "multi-byte character") +
                   ", no invalid sequence) rather than code page 866; the plug-in reads it as "
                   "code page 866, so letters come out garbled; --encoding utf-8 converts it");
}

} // namespace mv72::host
