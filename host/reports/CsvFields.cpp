#include "CsvFields.h"

#include "Text.h"

namespace mv72::host {

void AppendStart(std::string& out, const CsvStyle& style) {
    if (style.byteOrderMark)
        out += "\xEF\xBB\xBF";
}

namespace {

bool NeedsQuotes(std::string_view text, char delimiter) {
    for (const char c : text)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

void AppendField(std::string& out, std::string_view text, const CsvStyle& style) {
    if (NeedsQuotes(text, style.delimiter))
        AppendQuoted(out, text);
    else
        out += text;
}

// Encoded in place; quoted afterwards in the rare field that needs it.
void AppendField(std::string& out, std::wstring_view text, const CsvStyle& style) {
    const std::size_t start = out.size();
    AppendUtf8(out, text);
    const std::string_view utf8 = std::string_view(out).substr(start);
    if (!NeedsQuotes(utf8, style.delimiter))
        return;
    const std::string field(utf8);
    out.resize(start);
    AppendQuoted(out, field);
}

void AppendCsvNumber(std::string& out, double value, const CsvStyle& style) {
    const std::size_t start = out.size();
    AppendNumber(out, value);
    if (style.decimalComma) {
        const std::size_t point = out.find('.', start);
        if (point != std::string::npos)
            out[point] = ',';
    }
}

} // namespace mv72::host
