// Turns the lines of one file into calls on the host's import target.
#pragma once

#include "Plugin/ImportTarget.h"
#include "Plugin/RefPtr.h"
#include "parser/LineFields.h"

#include <cstdint>
#include <string>
#include <string_view>

// A line is '|'-separated fields, each trimmed. It is a record when it has at least nine
// fields, field 0 is not empty and field 2, the record code, has five characters: code
// character 0 is the kind ('0' station, '2' observation), 1 the observation kind, 2 the angle
// unit and 3 the distance unit. Field 1 names the point (field 0 when 1 is empty) and field 3
// is the tail text.
class CRecordParser {
public:
    // The longest text the parser makes from a line of `lineLength` characters.
    static std::size_t ScratchLength(std::size_t lineLength);

    // Obtains the converter factory and the first converters (angle unit 1, distance unit 0)
    // from the target. Texts made from fields go to `scratch`, which allocates nothing while it
    // has room for ScratchLength of the longest line.
    CRecordParser(Plugin::IImportTarget* target, std::int32_t codeStartPos, bool vAnglvDist,
                  std::wstring& scratch);
    CRecordParser(const CRecordParser&) = delete;
    CRecordParser& operator=(const CRecordParser&) = delete;

    // Parses one decoded line; its separators are overwritten (see LineFields).
    void ProcessLine(wchar_t* line, std::size_t size, const mv72::platform::Separators& separators);

    // True once any line has been handled as a record.
    bool IsFormatRecognized() const { return m_recognized; }

private:
    using ValueOperation = void (Plugin::IImportTarget::*)(double);

    void ProcessStation(const mv72::LineFields& fields);
    void ProcessObservation(const mv72::LineFields& fields);
    void ProcessTail(const mv72::LineFields& fields);
    void SelectUnits(std::wstring_view code);
    void SetDistance(std::wstring_view text, ValueOperation operation);
    void SetAngle(std::wstring_view text, ValueOperation operation);

    // Field 1, or field 0 when 1 is empty; zero-terminated.
    static std::wstring_view PointName(const mv72::LineFields& fields) {
        return fields[1].empty() ? fields[0] : fields[1];
    }

    // Members are destroyed in reverse order: the distance converter, the angle converter,
    // then the factory.
    Plugin::IImportTarget* m_target;
    std::int32_t m_codeStartPos;
    bool m_vAnglvDist;
    bool m_recognized = false;
    bool m_millimetres = false; // distances are read in millimetres, delivered in metres
    std::wstring& m_scratch;
    Plugin::RefPtr<Plugin::IConverterFactory> m_factory;
    Plugin::RefPtr<Plugin::IAngleConverter> m_angleConverter;
    Plugin::RefPtr<Plugin::IDistanceConverter> m_distanceConverter;
};
