// Turns the lines of one file into calls on the host's import target.
#pragma once

#include "Plugin/ImportTarget.h"
#include "Plugin/RefPtr.h"
#include "parser/ValueSetter.h"

#include <cstdint>
#include <string>
#include <vector>

// A line is '|'-separated fields, each trimmed. It is a record when it has at least nine
// fields, field 0 is not empty and field 2, the record code, has five characters: code
// character 0 is the kind ('0' station, '2' observation), 1 the observation kind, 2 the angle
// unit and 3 the distance unit. Field 1 names the point (field 0 when 1 is empty) and field 3
// is the tail text.
class CRecordParser {
public:
    // Obtains the converter factory and the first converters (angle unit 1, distance unit 0)
    // from the target.
    CRecordParser(Plugin::IImportTarget* target, std::int32_t codeStartPos, bool vAnglvDist);
    CRecordParser(const CRecordParser&) = delete;
    CRecordParser& operator=(const CRecordParser&) = delete;

    void ProcessLine(const std::wstring& line);

    // True once any line has been handled as a record.
    bool IsFormatRecognized() const { return m_recognized; }

private:
    void ProcessStation();
    void ProcessObservation();
    void ProcessTail();
    void SelectUnits();
    void SetDistance(const std::wstring& text, const mv72::ValueSetter& setter);
    void SetAngle(const std::wstring& text, const mv72::ValueSetter& setter);

    // Field i of the current line; a field beyond the last reads as empty.
    const std::wstring& Field(std::size_t i) const;
    const std::wstring& PointName() const;
    mv72::ValueSetter Setter(void (Plugin::IImportTarget::*operation)(double)) const {
        return mv72::BindSetter(m_target, operation);
    }

    // Members are destroyed in reverse order: the distance converter, the angle converter,
    // the factory, then the fields.
    Plugin::IImportTarget* m_target;
    std::int32_t m_codeStartPos;
    bool m_vAnglvDist;
    bool m_recognized = false;
    std::vector<std::wstring> m_fields;
    Plugin::RefPtr<Plugin::IConverterFactory> m_factory;
    Plugin::RefPtr<Plugin::IAngleConverter> m_angleConverter;
    Plugin::RefPtr<Plugin::IDistanceConverter> m_distanceConverter;
};
