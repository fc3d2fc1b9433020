// Unit selection from the record code, and the delivery rule for distances.
#include "RecordParser.h"

#include "DistanceMillimConverter.h"

void CRecordParser::SelectUnits() {
    if (!m_factory)
        return;
    const std::wstring& code = Field(2);

    // A converter is requested afresh for every record that names a unit; a record naming
    // none keeps the previous one.
    int angleUnit = -1;
    switch (code[2]) {
    case L'0':
        angleUnit = 1;
        break;
    case L'1':
        angleUnit = 3;
        break;
    case L'2':
        angleUnit = 4;
        break;
    default:
        break;
    }
    if (angleUnit >= 0)
        m_angleConverter =
            Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(m_factory->GetAngleConverter(angleUnit));

    if (code[3] == L'0') {
        m_distanceConverter = Plugin::RefPtr<Plugin::IDistanceConverter>::Share(
            new CDistanceMillimConverter(m_factory.Get()));
    } else if (code[3] == L'1') {
        m_distanceConverter =
            Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(m_factory->GetDistanceConverter(0));
    }
}

void CRecordParser::SetDistance(const std::wstring& text, const mv72::ValueSetter& setter) {
    if (text.empty() || !m_distanceConverter)
        return;
    double value = 0.0;
    if (m_distanceConverter->Convert(text.c_str(), value))
        setter(value);
}
