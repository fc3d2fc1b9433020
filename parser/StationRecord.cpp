#include "parser/RecordParser.h"

// Station: name, instrument height and three coordinates, all read as distances.
void CRecordParser::ProcessStation(const mv72::LineFields& fields) {
    using Target = Plugin::IImportTarget;
    SelectUnits(fields[2]);
    m_target->BeginStation(PointName(fields).data());
    SetDistance(fields[4], &Target::SetInstrumentHeight);
    SetDistance(fields[5], &Target::SetX);
    SetDistance(fields[6], &Target::SetY);
    SetDistance(fields[7], &Target::SetZ);
    ProcessTail(fields);
}
