// Words the readable reports share.
#pragma once

#include "model/Entry.h"
#include "kit/TextBuilder.h"

#include <string>
#include <string_view>

namespace mv72::host {

// "15 lines, 12 records (3 stations, 9 observations), 3 ignored lines"
std::string Counts(const FileSummary& file);

// "distance, metres", "angle, gon", ...
const char* ConverterName(bool angle, int unit);

// Text from a field book or a path as the readable reports show it, so that no text can
// change the terminal: each control character (U+0000 to U+001F, U+007F to U+009F) as \u
// and four hexadecimal digits (ESC as \u001b). PutQuoted puts the text in quotes, with
// `"` inside as \" and `\` as \\.
void PutShown(TextBuilder& out, std::wstring_view text);
void PutQuoted(TextBuilder& out, std::wstring_view text);
void AppendShown(std::string& out, std::wstring_view text);
void AppendQuoted(std::string& out, std::wstring_view text);

// Each refusal (when `refusals`) and message of an entry on a line of its own, after its
// prefix: `<refusedPrefix>"12x45" (distance, metres)`, `<messagePrefix>text`.
void PutNotes(TextBuilder& out, const Entry& entry, std::string_view refusedPrefix,
              std::string_view messagePrefix, bool refusals = true);

} // namespace mv72::host
