// Unit selection from the record code, and the delivery rule for distances.
#include "parser/RecordParser.h"

void CRecordParser::SelectUnits(std::wstring_view code) {
    if (!m_factory)
        return;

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

    // Millimetres are read by the host's metre converter and divided by 1000 here.
    if (code[3] == L'0' || code[3] == L'1') {
        m_distanceConverter =
            Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(m_factory->GetDistanceConverter(0));
        m_millimetres = code[3] == L'0';
    }
}

void CRecordParser::SetDistance(std::wstring_view text, ValueOperation operation) {
    if (text.empty() || !m_distanceConverter)
        return;
    double value = 0.0;
    if (!m_distanceConverter->Convert(text.data(), value))
        return;
    (m_target->*operation)(m_millimetres ? value / 1000.0 : value);
}
