#include "RecordParser.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <locale>

namespace {

constexpr std::size_t kRecordFieldCount = 9;
constexpr std::size_t kRecordCodeLength = 5;

// White space as the default locale classifies wide characters; the facet is looked up once
// per line rather than once per character.
class IsSpace {
public:
    explicit IsSpace(const std::locale& locale)
        : m_ctype(&std::use_facet<std::ctype<wchar_t>>(locale)) {}
    bool operator()(wchar_t c) const { return m_ctype->is(std::ctype_base::space, c); }

private:
    const std::ctype<wchar_t>* m_ctype;
};

} // namespace

CRecordParser::CRecordParser(Plugin::IImportTarget* target, std::int32_t codeStartPos,
                             bool vAnglvDist)
    : m_target(target), m_codeStartPos(codeStartPos), m_vAnglvDist(vAnglvDist) {
    m_factory = Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(target->GetConverterFactory());
    // Without a factory no value can be converted; records still deliver their texts.
    if (!m_factory)
        return;
    m_angleConverter =
        Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(m_factory->GetAngleConverter(1));
    m_distanceConverter =
        Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(m_factory->GetDistanceConverter(0));
}

const std::wstring& CRecordParser::Field(std::size_t i) const {
    static const std::wstring empty;
    return i < m_fields.size() ? m_fields[i] : empty;
}

const std::wstring& CRecordParser::PointName() const {
    return Field(1).empty() ? Field(0) : Field(1);
}

void CRecordParser::ProcessLine(const std::wstring& line) {
    m_fields.clear();
    boost::algorithm::split(m_fields, line, boost::algorithm::is_any_of(L"|"),
                            boost::algorithm::token_compress_off);
    const std::locale locale;
    const IsSpace isSpace(locale);
    for (std::wstring& field : m_fields)
        boost::algorithm::trim_if(field, isSpace);

    if (m_fields.size() < kRecordFieldCount || m_fields[0].empty() ||
        m_fields[2].size() != kRecordCodeLength)
        return;

    switch (m_fields[2][0]) {
    case L'0':
        ProcessStation();
        break;
    case L'2':
        ProcessObservation();
        break;
    default:
        return;
    }
    m_recognized = true;
}
