// The tail text (field 3): an azimuth after '#', a date after '%', the point code from the
// code start position, and a note at the start.
#include "parser/RecordParser.h"

namespace {

constexpr std::size_t kAzimuthLength = 10;
constexpr std::wstring_view kAzimuthSuffix = L"_\u0430\u0437\u0438\u043C\u0443\u0442"; // "_азимут"

} // namespace

std::size_t CRecordParser::ScratchLength(std::size_t lineLength) {
    // An azimuth point is the point's name and the suffix; a date is eight characters; other
    // texts are parts of the line.
    return lineLength + kAzimuthSuffix.size() + 8;
}

void CRecordParser::ProcessTail(const mv72::LineFields& fields) {
    const std::wstring_view tail = fields[3];
    const std::wstring_view point = PointName(fields);

    const std::size_t hash = tail.find(L'#');
    if (hash != std::wstring_view::npos) {
        m_scratch.assign(point).append(kAzimuthSuffix);
        m_target->SelectPoint(m_scratch.c_str());
        m_target->AddAzimuth(point.data(), m_scratch.c_str());
        SetAngle(tail.substr(hash + 1, kAzimuthLength), &Plugin::IImportTarget::SetAzimuth);
    }

    // Day, month and year at fixed places after the '%', delivered year first. A date too
    // short to hold the year's place is not delivered.
    const std::size_t percent = tail.find(L'%');
    if (percent != std::wstring_view::npos && tail.size() >= percent + 7) {
        m_scratch.assign(tail.substr(percent + 7, 4))
            .append(tail.substr(percent + 4, 2))
            .append(tail.substr(percent + 1, 2));
        m_target->SetDate(m_scratch.c_str());
    }

    // Positions below 1 can only come from a stored setting; they read as 1.
    const std::size_t codeStart = m_codeStartPos < 1 ? 1 : std::size_t(m_codeStartPos);
    if (tail.size() >= codeStart)
        m_target->SetPointCode(tail.data() + (codeStart - 1));

    // The note runs up to the '%' when that comes no later than the code start position;
    // otherwise it takes codeStart characters, the first of the code included.
    const std::size_t noteLength =
        percent != std::wstring_view::npos && percent <= codeStart ? percent : codeStart;
    if (noteLength != 0 && !tail.empty()) {
        m_scratch.assign(tail.substr(0, noteLength));
        m_target->SelectPoint(point.data());
        if (Plugin::IImportTargetExtension* extension = m_target->GetExtension(1))
            extension->SetNote(m_scratch.c_str());
    }
}
