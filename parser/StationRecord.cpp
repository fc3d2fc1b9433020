#include "RecordParser.h"

// Station: name, instrument height and three coordinates, all read as distances.
void CRecordParser::ProcessStation() {
    using Target = Plugin::IImportTarget;
    SelectUnits();
    m_target->BeginStation(PointName().c_str());
    SetDistance(Field(4), Setter(&Target::SetInstrumentHeight));
    SetDistance(Field(5), Setter(&Target::SetX));
    SetDistance(Field(6), Setter(&Target::SetY));
    SetDistance(Field(7), Setter(&Target::SetZ));
    ProcessTail();
}
