// Decoding text of a code page with one byte a character through a table of its 256
// characters.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace mv72::platform {

using ByteChars = std::array<wchar_t, 256>;

// Decodes `bytes` up to the first NUL into the start of `decoded`, which it makes at least as
// long as `bytes`; returns how many characters that gave. One pass finds the NUL and decodes.
inline std::size_t DecodeSingleByte(std::string_view bytes, const ByteChars& chars,
                                    std::wstring& decoded) {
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
