// Angle texts: degree signs and grave accents become full stops, blanks and double quotes go,
// and the host's current angle converter reads the rest.
#include "parser/RecordParser.h"

void CRecordParser::SetAngle(std::wstring_view text, ValueOperation operation) {
    if (text.empty() || !m_angleConverter)
        return;
    // An angle of a usual length is cleaned on the stack; a longer one within the room made for
    // the longest line. Neither allocates, and neither first fills what it then overwrites.
    wchar_t local[64];
    wchar_t* begin = local;
    if (text.size() >= std::size(local)) {
        m_scratch.resize(text.size());
        begin = m_scratch.data();
    }
    wchar_t* out = begin;
    for (const wchar_t c : text) {
        *out = c == L'\u00B0' || c == L'`' ? L'.' : c;
        out += c != L' ' && c != L'"';
    }
    *out = L'\0';

    double value = 0.0;
    if (m_angleConverter->Convert(begin, value))
        (m_target->*operation)(value);
}
