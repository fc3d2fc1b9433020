// Copying the few dozen bytes of a typical text.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace mv72::host::system {

// Copies `size` bytes. Most texts are a few dozen bytes, which copy faster inline, in two
// overlapping moves of a fixed size, than through a call to the C runtime's memcpy (three times
// faster with the Windows build's runtime).
inline void CopyBytes(char* to, const char* from, std::size_t size) {
    const auto twice = [&](auto width) {
        constexpr std::size_t kWidth = decltype(width)::value;
        std::memcpy(to, from, kWidth);
        std::memcpy(to + size - kWidth, from + size - kWidth, kWidth);
    };
    if (size > 64)
        std::memcpy(to, from, size);
    else if (size > 32)
        twice(std::integral_constant<std::size_t, 32>());
    else if (size > 16)
        twice(std::integral_constant<std::size_t, 16>());
    else if (size >= 8)
        twice(std::integral_constant<std::size_t, 8>());
    else if (size >= 4)
        twice(std::integral_constant<std::size_t, 4>());
    else if (size >= 2)
        twice(std::integral_constant<std::size_t, 2>());
    else if (size == 1)
        *to = *from;
}

template <class Char> void CopyChars(Char* to, const Char* from, std::size_t count) {
    CopyBytes(reinterpret_cast<char*>(to), reinterpret_cast<const char*>(from),
              count * sizeof(Char));
}

} // namespace mv72::host::system
