// Which encoding a field book is most likely in, judged on its first bytes before the plug-in
// reads it: code page 866 (the plug-in's), code page 1251 or UTF-8.
#pragma once

#include "kit/CodePages.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mv72::host {

// How much of a book the judgement reads.
inline constexpr std::size_t kEncodingHeadBytes = std::size_t(64) << 10;

// The encoding the bytes are most likely in, or none when they do not say clearly (ASCII only,
// too few letters, UTF-16, or bytes that read badly in every encoding). `cut` says that the
// bytes end inside the book, so that a UTF-8 sequence may be cut at their end.
std::optional<TextEncoding> GuessEncoding(std::string_view head, bool cut);

// What to say about a book that looks like `guess` when it is read as `read`: "looks like code
// page 1251 text, not 866: try --encoding cp1251".
std::string EncodingHint(TextEncoding guess, TextEncoding read);

} // namespace mv72::host
