// Texts for an R12 drawing, whose strings are bytes in the drawing's code page.
#pragma once

#include "kit/TextBuilder.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace mv72::host::dxf {

// The code page the drawing declares ($DWGCODEPAGE): Windows Cyrillic.
inline constexpr const char* kCodePage = "ANSI_1251";

// A TEXT value: UTF-8 to code page 1251, a character outside it as \U+XXXX (one beyond U+FFFF,
// which that form cannot name, as ?). Line breaks and other control characters, which would
// end or break the value, become spaces. No field book text reads as a control code or an
// escape: a % before another % is written %%% (%%u stays %%u), a \ before U+ or M+ as
// \U+005C. At most kMaxTextValue bytes, within R12's limit of 255 for a string: a longer text
// is cut after a whole character, escape or control code, and ends in an ellipsis (…, byte
// 0x85 of the code page), counted.
inline constexpr std::size_t kMaxTextValue = 250;
std::string TextValue(std::string_view utf8);
void PutTextValue(TextBuilder& out, std::string_view utf8);

// A layer name R12 accepts, made of a point code: Cyrillic letters spelt in Latin ones
// (Ж as ZH, Щ as SHCH, Ъ and Ь left out), letters upper-cased, digits, $, - and _ kept,
// anything else _, at most 31 characters. Empty when nothing is left.
std::string LayerName(std::string_view utf8);
// The same, written at `out`, which has room for kLayerNameRoom bytes; its length.
inline constexpr std::size_t kLayerNameRoom = 31 + 4; // a letter may take four
std::size_t PutLayerName(char* out, std::string_view utf8);

} // namespace mv72::host::dxf
