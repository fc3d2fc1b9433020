#include "markup/XmlText.h"

#include "kit/Text.h"

#include <array>
#include <cstdint>

namespace mv72::host::markup {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What each ASCII character becomes in an attribute value or character data: nothing for one
// that stays as it is; the markup characters their entity references; tab, line feed and
// carriage return their character references; the other C0 controls U+FFFD.
struct Reference {
    char text[7];
    unsigned char size;
};

constexpr std::array<Reference, 128> MakeReferences() {
    std::array<Reference, 128> table{};
    const auto set = [&table](unsigned char c, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            table[c].text[i] = text[i];
        table[c].size = static_cast<unsigned char>(text.size());
    };
    for (unsigned char c = 0; c < 0x20; ++c)
        set(c, kReplacement);
    set('\t', "&#9;");
    set('\n', "&#10;");
    set('\r', "&#13;");
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
    set('"', "&quot;");
    set('\'', "&apos;");
    return table;
}

constexpr std::array<Reference, 128> kReferences = MakeReferences();
constexpr std::size_t kLongestReference = 6; // &quot;

// Writes the reference of ASCII character `c` at `at`; returns where the next goes.
char* PutReference(char* at, unsigned char c) {
    const Reference& reference = kReferences[c];
    for (std::size_t i = 0; i < kLongestReference; ++i)
        at[i] = reference.text[i];
    return at + reference.size;
}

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
        if (c < 0x80) {
            if (kReferences[c].size == 0) {
                ++at;
                continue;
            }
            flush(at);
            out.Advance(PutReference(out.Room(kLongestReference), c));
            run = ++at;
            continue;
        }
        // Two bytes (Cyrillic among them) are the common case, checked here at once.
        if (c >= 0xC2 && c <= 0xDF && end - at >= 2 && (at[1] & 0xC0) == 0x80) {
            at += 2;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(at, end);
        const bool nonCharacter = length == 3 && at[0] == 0xEF && at[1] == 0xBF && at[2] >= 0xBE;
        if (length != 0 && !nonCharacter) {
            at += length;
            continue;
        }
        flush(at);
        out.Put(kReplacement);
        at += length != 0 ? length : 1;
        run = at;
    }
    flush(at);
}

bool PutEscaped(TextBuilder& out, std::wstring_view text) {
    // Each character written at once: at most a reference's bytes each, as UTF-8 takes at most
    // three below U+FFFE.
    char* const start = out.Room(kLongestReference * text.size());
    char* at = start;
    bool verbatim = true;
    for (const wchar_t w : text) {
        const auto c = static_cast<std::uint32_t>(w);
        if (c < 0x80) {
            if (kReferences[c].size == 0) {
                *at++ = char(c);
                continue;
            }
            at = PutReference(at, static_cast<unsigned char>(c));
            verbatim = false;
            continue;
        }
        if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (c < 0xD800 || (c >= 0xE000 && c < 0xFFFE)) {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
            continue;
        }
        // Surrogates (escaped bytes among them, which may join neighbours into a character),
        // U+FFFE, U+FFFF and what lies beyond: rare, and escaped as their UTF-8 is, from the
        // start.
        PutEscaped(out, std::string_view(Utf8(text)));
        return false;
    }
    out.Advance(at);
    return verbatim;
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
