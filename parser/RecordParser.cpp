#include "parser/RecordParser.h"

namespace {

constexpr std::size_t kRecordFieldCount = 9;
constexpr std::size_t kRecordCodeLength = 5;

} // namespace

CRecordParser::CRecordParser(Plugin::IImportTarget* target, std::int32_t codeStartPos,
                             bool vAnglvDist, std::wstring& scratch)
    : m_target(target), m_codeStartPos(codeStartPos), m_vAnglvDist(vAnglvDist), m_scratch(scratch) {
    m_factory = Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(target->GetConverterFactory());
    // Without a factory no value can be converted; records still deliver their texts.
    if (!m_factory)
        return;
    m_angleConverter =
        Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(m_factory->GetAngleConverter(1));
    m_distanceConverter =
        Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(m_factory->GetDistanceConverter(0));
}

void CRecordParser::ProcessLine(wchar_t* line, std::size_t size,
                                const mv72::platform::Separators& separators) {
    const mv72::LineFields fields(line, size, separators);
    if (fields.Count() < kRecordFieldCount || fields[0].empty() ||
        fields[2].size() != kRecordCodeLength)
        return;

    switch (fields[2][0]) {
    case L'0':
        ProcessStation(fields);
        break;
    case L'2':
        ProcessObservation(fields);
        break;
    default:
        return;
    }
    m_recognized = true;
}
