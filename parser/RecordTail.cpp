// The tail text (field 3): an azimuth after '#', a date after '%', the point code from the
// code start position, and a note at the start.
#include "RecordParser.h"

namespace {

constexpr std::size_t kAzimuthLength = 10;
const std::wstring kAzimuthSuffix = L"_\u0430\u0437\u0438\u043C\u0443\u0442"; // "_азимут"

} // namespace

void CRecordParser::ProcessTail() {
    const std::wstring& tail = Field(3);
    const std::wstring& point = PointName();

    const std::size_t hash = tail.find(L'#');
    if (hash != std::wstring::npos) {
        const std::wstring azimuthPoint = point + kAzimuthSuffix;
        m_target->SelectPoint(azimuthPoint.c_str());
        m_target->AddAzimuth(point.c_str(), azimuthPoint.c_str());
        SetAngle(tail.substr(hash + 1, kAzimuthLength), Setter(&Plugin::IImportTarget::SetAzimuth));
    }

    // Day, month and year at fixed places after the '%', delivered year first. A date too
    // short to hold the year's place is not delivered.
    const std::size_t percent = tail.find(L'%');
    if (percent != std::wstring::npos && tail.size() >= percent + 7) {
        const std::wstring date =
            tail.substr(percent + 7, 4) + tail.substr(percent + 4, 2) + tail.substr(percent + 1, 2);
        m_target->SetDate(date.c_str());
    }

    // Positions below 1 can only come from a stored setting; they read as 1.
    const std::size_t codeStart = m_codeStartPos < 1 ? 1 : std::size_t(m_codeStartPos);
    if (tail.size() >= codeStart)
        m_target->SetPointCode(tail.c_str() + (codeStart - 1));

    // The note runs up to the '%' when that comes no later than the code start position;
    // otherwise it takes codeStart characters, the first of the code included.
    const std::size_t noteLength =
        percent != std::wstring::npos && percent <= codeStart ? percent : codeStart;
    const std::wstring note = tail.substr(0, noteLength);
    if (!note.empty()) {
        m_target->SelectPoint(point.c_str());
        if (Plugin::IImportTargetExtension* extension = m_target->GetExtension(1))
            extension->SetNote(note.c_str());
    }
}
