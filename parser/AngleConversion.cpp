// Angle texts: degree signs and grave accents become full stops, blanks and double quotes go,
// and the host's current angle converter reads the rest.
#include "RecordParser.h"

#include <boost/algorithm/string/erase.hpp>
#include <boost/algorithm/string/replace.hpp>

void CRecordParser::SetAngle(const std::wstring& text, const mv72::ValueSetter& setter) {
    if (text.empty() || !m_angleConverter)
        return;
    std::wstring working = text;
    boost::algorithm::erase_all(working, L" ");
    boost::algorithm::erase_all(working, L"\"");
    boost::algorithm::replace_all(working, L"\u00B0", L".");
    boost::algorithm::replace_all(working, L"`", L".");

    double value = 0.0;
    if (m_angleConverter->Convert(working.c_str(), value))
        setter(value);
}
