#include "inspect/LineShape.h"

#include "model/Counted.h"

namespace mv72::host {

namespace {
constexpr std::size_t kRecordFields = 9;
constexpr std::size_t kCodeLength = 5;
} // namespace

bool IsFieldSpace(char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r') || byte == '\xFF';
}

void TrimmedField::Add(char byte) {
    if (IsFieldSpace(byte)) {
        if (m_length != 0)
            ++m_pendingSpace;
        return;
    }
    // White space between other characters belongs to the field.
    for (; m_pendingSpace != 0; --m_pendingSpace) {
        if (m_length < kKept)
            m_kept[m_length] = ' ';
        ++m_length;
        m_digits = false;
    }
    if (m_length < kKept)
        m_kept[m_length] = byte;
    ++m_length;
    m_digits = m_digits && byte >= '0' && byte <= '9';
}

bool LineShape::IsRecord() const {
    const char kind = m_code.First();
    return Fields() >= kRecordFields && m_field0.Length() != 0 && m_code.Length() == kCodeLength &&
           (kind == '0' || kind == '2');
}

// A line looks like a record when its third field is all digits and either has the record
// code's five of them or stands in a line of at least nine fields. Prose and headings rarely
// have '|' twice with a bare number after the second; those are left alone.
std::string LineShape::Complaint() const {
    const bool codeLength = m_code.Length() == kCodeLength;
    if (!m_code.Digits() || (!codeLength && Fields() < kRecordFields) || IsRecord())
        return {};
    const std::string code = m_code.Length() <= TrimmedField::kKept ? m_code.Text() : std::string();
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) {
        reasons += reasons.empty() ? "" : "; ";
        reasons += reason;
    };
    if (Fields() < kRecordFields)
        add(Counted(Fields(), "field") + " where a record has at least 9");
    if (m_field0.Length() == 0)
        add("the first field, the record number, is empty");
    if (!codeLength)
        add("record code " + (code.empty() ? "of " : "'" + code + "' of ") +
            Counted(m_code.Length(), "digit") + " where a code has 5");
    else if (code[0] != '0' && code[0] != '2')
        add("record code '" + code + "' begins with " + code[0] +
            ", not 0 (station) or 2 (observation)");
    return "looks like a record but is not one, so the plug-in ignores it: " + reasons;
}

} // namespace mv72::host
