// Angle texts: degree signs and grave accents become full stops, blanks and double quotes go,
// and the host's current angle converter reads the rest.
#include "parser/RecordParser.h"

void CRecordParser::SetAngle(std::wstring_view text, ValueOperation operation) {
    if (text.empty() || !m_angleConverter)
        return;
    m_scratch.clear();
    for (const wchar_t c : text) {
        if (c == L' ' || c == L'"')
            continue;
        m_scratch.push_back(c == L'\u00B0' || c == L'`' ? L'.' : c);
    }

    double value = 0.0;
    if (m_angleConverter->Convert(m_scratch.c_str(), value))
        (m_target->*operation)(value);
}
