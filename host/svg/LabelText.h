// A name as the plan draws it: escaped for XML and bounded, so that no name, however long,
// costs a renderer more than a line of text.
#pragma once

#include "kit/TextBuilder.h"

#include <cstddef>
#include <string_view>

namespace mv72::host::svg {

// Bytes of a drawn name, escaped, the ellipsis included.
inline constexpr std::size_t kMaxLabel = 250;

// The text escaped as landxml::PutEscaped does; when that takes more than `limit` bytes, cut
// after a whole character or reference so that an ellipsis (…) ends it within `limit`.
void PutLabel(TextBuilder& out, std::string_view utf8, std::size_t limit = kMaxLabel);

// Characters of a name as drawn (PutLabel's result): code points, a reference (&amp;) one.
std::size_t DrawnLength(std::string_view drawn);

} // namespace mv72::host::svg
