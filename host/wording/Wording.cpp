#include "wording/Wording.h"

#include "kit/Text.h"
#include "model/Counted.h"

namespace mv72::host {

std::string Counts(const FileSummary& file) {
    return Counted(file.lines, "line") + ", " + Counted(file.records, "record") + " (" +
           Counted(file.stations, "station") + ", " + Counted(file.Observations(), "observation") +
           "), " + Counted(file.Ignored(), "ignored line");
}

const char* ConverterName(bool angle, int unit) {
    if (!angle)
        return "distance, metres";
    return unit == 3   ? "angle, degrees-minutes-seconds"
           : unit == 4 ? "angle, gon"
                       : "angle, degrees";
}

namespace {

constexpr CharSet kControls = CharSet().Range(0, 0x1F).Range(0x7F, 0x9F);
constexpr CharSet kControlsAndQuoting = kControls.With('"').With('\\');

// The text with its escapes, for the few texts that hold anything to escape.
void PutEscaped(TextBuilder& out, std::wstring_view text, bool quoted) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t plain = 0; // where the run of characters shown as they are began
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool quote = quoted && (c == L'"' || c == L'\\');
        if (!quote && !kControls.Has(char32_t(c)))
            continue;
        out.PutUtf8(text.substr(plain, i - plain));
        plain = i + 1;
        if (quote) {
            out.Put('\\');
            out.Put(char(c));
        } else {
            out.Put("\\u00");
            out.Put(kHex[(c >> 4) & 0xF]);
            out.Put(kHex[c & 0xF]);
        }
    }
    out.PutUtf8(text.substr(plain));
}

} // namespace

// Most texts hold nothing to escape: those are encoded in one pass.
void PutShown(TextBuilder& out, std::wstring_view text) {
    const std::size_t start = out.Size();
    if (!out.PutUtf8(text, kControls))
        return;
    out.Cut(start);
    PutEscaped(out, text, false);
}

void PutQuoted(TextBuilder& out, std::wstring_view text) {
    // The quotes and the longest encoding in one room, the text written between them.
    char* const start = out.Room(2 + kMaxUtf8PerWchar * text.size());
    *start = '"';
    const Encoded encoded = PutUtf8(start + 1, text, kControlsAndQuoting);
    if (!encoded.watched) {
        *encoded.end = '"';
        out.Advance(encoded.end + 1);
        return;
    }
    out.Advance(start + 1);
    PutEscaped(out, text, true);
    out.Put('"');
}

void AppendShown(std::string& out, std::wstring_view text) {
    TextBuilder shown;
    PutShown(shown, text);
    shown.AppendTo(out);
}

void AppendQuoted(std::string& out, std::wstring_view text) {
    TextBuilder quoted;
    PutQuoted(quoted, text);
    quoted.AppendTo(out);
}

void PutNotes(TextBuilder& out, const Entry& entry, std::string_view refusedPrefix,
              std::string_view messagePrefix, bool refusals) {
    for (std::size_t i = 0; refusals && i < entry.refused.size(); ++i) {
        const Refusal& refusal = entry.refused[i];
        out.Put(refusedPrefix);
        PutQuoted(out, refusal.text);
        out.Put(" (");
        out.Put(ConverterName(refusal.angle, refusal.unit));
        out.Put(")\n");
    }
    for (const std::wstring& message : entry.messages) {
        out.Put(messagePrefix);
        PutShown(out, message);
        out.Put('\n');
    }
}

} // namespace mv72::host
