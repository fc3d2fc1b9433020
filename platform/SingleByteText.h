// Decoding text of a code page with one byte a character through a table of its 256
// characters.
#pragma once

#include "platform/Platform.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace mv72::platform {

using ByteChars = std::array<wchar_t, 256>;

// Decodes `bytes` up to the first NUL into the start of `decoded`; returns how many characters
// that gave. Allocates nothing when `decoded` has room for that many characters.
inline std::size_t DecodeSingleByte(std::string_view bytes, const ByteChars& chars,
                                    std::wstring& decoded) {
    // Where the whole line fits, one pass finds the NUL and decodes. A line longer than the room
    // is cut at its first NUL first: room made for what the lines decode to then holds it.
    if (bytes.size() > decoded.capacity())
        if (const char* nul = FindByte(bytes.data(), bytes.size(), '\0'))
            bytes = bytes.substr(0, std::size_t(nul - bytes.data()));
    if (decoded.size() < bytes.size())
        decoded.resize(bytes.size());
    wchar_t* const begin = decoded.data();
    wchar_t* out = begin;
    for (const char byte : bytes) {
        if (byte == '\0')
            break;
        *out++ = chars[static_cast<unsigned char>(byte)];
    }
    return std::size_t(out - begin);
}

} // namespace mv72::platform
