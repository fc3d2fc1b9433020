#include "markup/XmlText.h"

#include "kit/Text.h"

#include <cstdint>

namespace mv72::host::markup {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Walks the text as characters: `ascii` for each ASCII byte, `other` for each other piece
// that stays as it is (a whole sequence) or is replaced (U+FFFE, U+FFFF, a malformed byte).
template <class Ascii, class Other>
void EachCharacter(std::string_view utf8, Ascii&& ascii, Other&& other) {
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    while (at != end) {
        if (*at < 0x80) {
            ascii(char(*at++));
            continue;
        }
        const std::size_t length = Utf8SequenceLength(at, end);
        if (length == 0) {
            other(kReplacement);
            ++at;
            continue;
        }
        const bool nonCharacter = length == 3 && at[0] == 0xEF && at[1] == 0xBF && at[2] >= 0xBE;
        other(nonCharacter ? kReplacement
                           : std::string_view(reinterpret_cast<const char*>(at), length));
        at += length;
    }
}

bool ForbiddenControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

} // namespace

// What an attribute value or character data takes as it is among ASCII: not the markup
// characters and not the C0 controls.
constexpr bool PlainAscii(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

void PutEscaped(TextBuilder& out, std::string_view utf8) {
    // Runs of what stays as it is go out whole; most texts are one run.
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    const auto* run = at;
    const auto flush = [&](const unsigned char* upTo) {
        out.Put(std::string_view(reinterpret_cast<const char*>(run), std::size_t(upTo - run)));
    };
    while (at != end) {
        const unsigned char c = *at;
        if (PlainAscii(c)) {
            ++at;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(at, end);
            const bool nonCharacter =
                length == 3 && at[0] == 0xEF && at[1] == 0xBF && at[2] >= 0xBE;
            if (length != 0 && !nonCharacter) {
                at += length;
                continue;
            }
            flush(at);
            out.Put(kReplacement);
            at += length != 0 ? length : 1;
            run = at;
            continue;
        }
        flush(at);
        switch (c) {
        case '&':
            out.Put("&amp;");
            break;
        case '<':
            out.Put("&lt;");
            break;
        case '>':
            out.Put("&gt;");
            break;
        case '"':
            out.Put("&quot;");
            break;
        case '\'':
            out.Put("&apos;");
            break;
        case '\t':
            out.Put("&#9;");
            break;
        case '\n':
            out.Put("&#10;");
            break;
        case '\r':
            out.Put("&#13;");
            break;
        default:
            out.Put(kReplacement); // another C0 control
        }
        run = ++at;
    }
    flush(at);
}

std::string Escaped(std::string_view utf8) {
    TextBuilder out;
    PutEscaped(out, utf8);
    return std::string(out.View());
}

std::string CommentText(std::string_view utf8) {
    std::string out;
    EachCharacter(
        utf8,
        [&out](char c) {
            if (ForbiddenControl(c)) {
                out += kReplacement;
                return;
            }
            if (c == '-' && !out.empty() && out.back() == '-')
                out += ' ';
            out += c;
        },
        [&out](std::string_view piece) { out += piece; });
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

} // namespace mv72::host::markup
