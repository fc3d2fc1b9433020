/*
 * Makes UTF-8 text fit for an XML 1.0 document. Both public functions first pass the text through
 * Allowed, which round-trips it through wide text so that forbidden characters and malformed bytes
 * are already U+FFFD. Escaped then works byte by byte on the re-encoded UTF-8, for attribute
 * values and character data. CommentText does the same for the inside of a comment.
 */
#include "landxml/XmlText.h"

#include "kit/Text.h"

#include <cstdint>

namespace mv72::host::landxml {
namespace {

// Wide() carries malformed UTF-8 bytes as lone surrogates U+DC80..U+DCFF; those, and what
// XML 1.0 forbids, become U+FFFD here. Other surrogate units only come in valid pairs.
std::wstring Allowed(const std::string& utf8) {
    std::wstring text = Wide(utf8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<std::uint32_t>(text[i]);
        const bool control = u < 0x20 && u != 0x9 && u != 0xA && u != 0xD;
        // A unit in U+DC80..U+DCFF that follows a high surrogate (U+D800..U+DBFF) is the low half
        // of a valid pair, so it must survive rather than be taken for an escaped byte.
        const bool paired = i > 0 && static_cast<std::uint32_t>(text[i - 1]) >= 0xD800 &&
                            static_cast<std::uint32_t>(text[i - 1]) < 0xDC00;
        const bool escapedByte = u >= 0xDC80 && u <= 0xDCFF && !paired;
        if (control || escapedByte || u == 0xFFFE || u == 0xFFFF)
            text[i] = wchar_t(0xFFFD);
    }
    return text;
}

} // namespace

std::string Escaped(const std::string& utf8) {
    std::string out;
    // Bytes of multibyte sequences are all 0x80 or above, so they reach the default case
    // untouched. For example, "a<b" becomes "a&lt;b".
    for (const char c : Utf8(Allowed(utf8))) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // Tab, line feed and carriage return become character references because a parser would
        // normalise them to spaces inside attribute values.
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string CommentText(const std::string& utf8) {
    std::string out;
    for (const char c : Utf8(Allowed(utf8))) {
        // A space goes between adjacent hyphens, because "--" may not appear inside a comment. For
        // example, "a--b" becomes "a- -b" and "---" becomes "- - -".
        if (c == '-' && !out.empty() && out.back() == '-')
            out += ' ';
        out += c;
    }
    // A comment may not end in a hyphen, which would run into the closing "-->", so a trailing one
    // gets a space after it.
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

} // namespace mv72::host::landxml
