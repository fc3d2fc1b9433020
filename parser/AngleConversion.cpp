// Angle texts: degree signs and grave accents become full stops, blanks and double quotes go,
// and the host's current angle converter reads the rest.
#include "parser/RecordParser.h"

void CRecordParser::SetAngle(std::wstring_view text, ValueOperation operation) {
    if (text.empty() || !m_angleConverter)
        return;
    // Written in place within the room made for the longest line: no allocation, no checks.
    m_scratch.resize(text.size());
    wchar_t* const begin = m_scratch.data();
    wchar_t* out = begin;
    for (const wchar_t c : text) {
        *out = c == L'\u00B0' || c == L'`' ? L'.' : c;
        out += c != L' ' && c != L'"';
    }
    m_scratch.resize(std::size_t(out - begin));

    double value = 0.0;
    if (m_angleConverter->Convert(m_scratch.c_str(), value))
        (m_target->*operation)(value);
}
