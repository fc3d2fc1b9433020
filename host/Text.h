// Text conversions at the host's edges: UTF-8 (files, terminals, Linux paths) and wide text
// (the plug-in's interfaces), and exact number formatting.
#pragma once

#include <string>

namespace mv72::host {

// Wide text to UTF-8; on Windows wide text is UTF-16, elsewhere UTF-32.
std::string Utf8(const std::wstring& text);
// UTF-8 to wide text; malformed bytes become U+FFFD.
std::wstring Wide(const std::string& utf8);

// The shortest decimal text that reads back as the same value.
std::string Number(double value);
std::string Number(float value);

} // namespace mv72::host
