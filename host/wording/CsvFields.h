// The pieces of a delimited row, shared by the CSV report and the point list: fields quoted as
// RFC 4180 says with the chosen delimiter, numbers with the chosen decimal separator.
#pragma once

#include "kit/TextBuilder.h"

#include <string>
#include <string_view>

namespace mv72::host {

// How delimited outputs are written: spreadsheets set to Russian conventions open
// `;`-delimited files with decimal commas directly, and take them as UTF-8 after a byte-order mark.
struct CsvStyle {
    char delimiter = ',';
    bool decimalComma = false;
    bool byteOrderMark = false;
    // For a terminal: control characters in texts shown as the text format shows them
    // (\u001b), so that no field book can change the terminal. Files and pipes get the bytes.
    bool showControls = false;
};

// The byte-order mark when the style asks for one; written once, before the header.
void AppendStart(std::string& out, const CsvStyle& style);

// Writes the fields of rows in one style.
class CsvFields {
public:
    explicit CsvFields(const CsvStyle& style);

    const CsvStyle& Style() const { return m_style; }
    // A field, quoted when it holds the delimiter, a quote or a line break.
    void PutField(TextBuilder& out, std::string_view text) const;
    void PutField(TextBuilder& out, std::wstring_view text) const;
    // Text as the style shows it, for a field put together from several pieces.
    void PutText(TextBuilder& out, std::wstring_view text) const;
    // A delivered value as Exact writes it, a computed one as Fixed, with a decimal comma when
    // the style asks for one.
    void PutExact(TextBuilder& out, double value) const;
    void PutFixed(TextBuilder& out, double value, int decimals) const;

private:
    bool NeedsQuotes(std::string_view text) const;
    // The decimal comma in the number written to `out` from `start` on, when the style asks.
    void Comma(TextBuilder& out, std::size_t start) const;
    // Quotes what was written to `out` from `start` on.
    void QuoteFrom(TextBuilder& out, std::size_t start) const;

    CsvStyle m_style;
    // What makes a field need quotes, for the one-pass check while encoding; a delimiter
    // beyond ASCII is looked for in the encoded bytes instead.
    CharSet m_special;
    bool m_asciiDelimiter;
};

} // namespace mv72::host
