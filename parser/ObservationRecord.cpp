#include "parser/RecordParser.h"

// Observation: name and target height, then the values of its kind (record code character 1).
void CRecordParser::ProcessObservation(const mv72::LineFields& fields) {
    using Target = Plugin::IImportTarget;
    SelectUnits(fields[2]);
    m_target->BeginObservation(PointName(fields).data());
    SetDistance(fields[4], &Target::SetTargetHeight);

    const wchar_t kind = fields[2][1];
    switch (kind) {
    case L'0': // two angles
        SetAngle(fields[5], &Target::SetHorizontalAngle);
        SetAngle(fields[6], &Target::SetVerticalAngle);
        break;
    case L'1': // two angles and the slope distance
    case L'3': // the same, and in mode 0 the reduced distances as well
        SetAngle(fields[5], &Target::SetHorizontalAngle);
        SetAngle(fields[6], &Target::SetVerticalAngle);
        SetDistance(fields[7], &Target::SetSlopeDistance);
        if (kind == L'3' && !m_vAnglvDist) {
            SetDistance(fields[8], &Target::SetHorizontalDistance);
            SetDistance(fields[9], &Target::SetHeightDifference);
        }
        break;
    case L'2': // coordinates
        SetDistance(fields[5], &Target::SetX);
        SetDistance(fields[6], &Target::SetY);
        SetDistance(fields[7], &Target::SetZ);
        break;
    default:
        break;
    }
    ProcessTail(fields);
}
