// Searching bytes sixteen at a time where the processor has SSE2 (every x86-64 and every
// 32-bit x86 the host is built for), rather than through the C library's memchr, which the
// Windows runtime runs a byte at a time and which finds only one byte.
#pragma once

#include <cstddef>

namespace mv72::host::system {

// The first of `a`, `b` and `c` in [begin, end), or `end`.
const char* FindAny(const char* begin, const char* end, char a, char b, char c) noexcept;

// The `n`th (from 1) `byte` in [begin, end), or `end` where there are fewer.
const char* FindNth(const char* begin, const char* end, char byte, std::size_t n) noexcept;

// The first byte of [begin, end) beyond ASCII (0x80 or above), or `end`.
const char* FindNonAscii(const char* begin, const char* end) noexcept;

// How many bytes of [begin, end) are `byte`.
std::size_t CountByte(const char* begin, const char* end, char byte) noexcept;

} // namespace mv72::host::system
