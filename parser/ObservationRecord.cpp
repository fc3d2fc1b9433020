#include "RecordParser.h"

// Observation: name and target height, then the values of its kind (record code character 1).
void CRecordParser::ProcessObservation() {
    using Target = Plugin::IImportTarget;
    SelectUnits();
    m_target->BeginObservation(PointName().c_str());
    SetDistance(Field(4), Setter(&Target::SetTargetHeight));

    switch (Field(2)[1]) {
    case L'0': // two angles
        SetAngle(Field(5), Setter(&Target::SetHorizontalAngle));
        SetAngle(Field(6), Setter(&Target::SetVerticalAngle));
        break;
    case L'1': // two angles and the slope distance
    case L'3': // the same, and in mode 0 the reduced distances as well
        SetAngle(Field(5), Setter(&Target::SetHorizontalAngle));
        SetAngle(Field(6), Setter(&Target::SetVerticalAngle));
        SetDistance(Field(7), Setter(&Target::SetSlopeDistance));
        if (Field(2)[1] == L'3' && !m_vAnglvDist) {
            SetDistance(Field(8), Setter(&Target::SetHorizontalDistance));
            SetDistance(Field(9), Setter(&Target::SetHeightDifference));
        }
        break;
    case L'2': // coordinates
        SetDistance(Field(5), Setter(&Target::SetX));
        SetDistance(Field(6), Setter(&Target::SetY));
        SetDistance(Field(7), Setter(&Target::SetZ));
        break;
    default:
        break;
    }
    ProcessTail();
}
