#include "wording/CsvFields.h"

#include "kit/Text.h"
#include "wording/Wording.h"

namespace mv72::host {

void AppendStart(std::string& out, const CsvStyle& style) {
    if (style.byteOrderMark)
        out += "\xEF\xBB\xBF";
}

namespace {

void PutInQuotes(TextBuilder& out, std::string_view text) {
    out.Put('"');
    for (const char c : text) {
        if (c == '"')
            out.Put('"');
        out.Put(c);
    }
    out.Put('"');
}

} // namespace

CsvFields::CsvFields(const CsvStyle& style)
    : m_style(style), m_asciiDelimiter(static_cast<unsigned char>(style.delimiter) < 0x80) {
    m_special = CharSet().With('"').With('\r').With('\n');
    if (m_asciiDelimiter)
        m_special = m_special.With(char32_t(style.delimiter));
}

bool CsvFields::NeedsQuotes(std::string_view text) const {
    for (const char c : text)
        if (c == m_style.delimiter || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void CsvFields::PutField(TextBuilder& out, std::string_view text) const {
    if (NeedsQuotes(text))
        PutInQuotes(out, text);
    else
        out.Put(text);
}

// Encoded in place; quoted afterwards in the rare field that needs it.
void CsvFields::PutField(TextBuilder& out, std::wstring_view text) const {
    const std::size_t start = out.Size();
    if (m_style.showControls) {
        PutShown(out, text);
        if (NeedsQuotes(out.View().substr(start)))
            QuoteFrom(out, start);
        return;
    }
    const bool special = out.PutUtf8(text, m_special);
    if (!special && (m_asciiDelimiter || !NeedsQuotes(out.View().substr(start))))
        return;
    QuoteFrom(out, start);
}

void CsvFields::PutText(TextBuilder& out, std::wstring_view text) const {
    if (m_style.showControls)
        PutShown(out, text);
    else
        out.PutUtf8(text);
}

void CsvFields::QuoteFrom(TextBuilder& out, std::size_t start) const {
    const std::string field(out.View().substr(start));
    out.Cut(start);
    PutInQuotes(out, field);
}

void CsvFields::PutExact(TextBuilder& out, double value) const {
    const std::size_t start = out.Size();
    out.PutExact(value);
    Comma(out, start);
}

void CsvFields::PutFixed(TextBuilder& out, double value, int decimals) const {
    const std::size_t start = out.Size();
    out.PutFixed(value, decimals);
    Comma(out, start);
}

void CsvFields::Comma(TextBuilder& out, std::size_t start) const {
    if (!m_style.decimalComma)
        return;
    const std::size_t point = out.View().find('.', start);
    if (point != std::string_view::npos)
        out.Data()[point] = ',';
}

} // namespace mv72::host
