// Text made safe for an XML 1.0 document in UTF-8.
#pragma once

#include "kit/TextBuilder.h"

#include <string>
#include <string_view>

namespace mv72::host::markup {

// For an attribute value or character data: & < > " ' become entity references; tab, line
// feed and carriage return become character references (so that attribute values keep them);
// characters XML 1.0 forbids (other C0 controls, U+FFFE, U+FFFF, lone surrogates) and
// malformed UTF-8 (each byte of it) become U+FFFD.
std::string Escaped(std::string_view utf8);
void PutEscaped(TextBuilder& out, std::string_view utf8);
// Wide text (as the plug-in delivers it) escaped as its UTF-8 (Utf8) would be, in one pass
// without the UTF-8 in between; true when the escaped text is that UTF-8 as it is (nothing
// escaped or replaced).
bool PutEscaped(TextBuilder& out, std::wstring_view text);

// For the inside of a comment, which knows no references: forbidden characters and malformed
// UTF-8 become U+FFFD, and a space separates hyphens that would otherwise end the comment.
std::string CommentText(std::string_view utf8);

} // namespace mv72::host::markup
