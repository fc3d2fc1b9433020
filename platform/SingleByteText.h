// Decoding text of a code page with one byte a character through a table of its 256
// characters, noting the field separators on the way.
#pragma once

#include "platform/Platform.h"

#include <array>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv72::platform {

using ByteChars = std::array<wchar_t, 256>;

// A code page's characters, and whether its bytes below 0x80 are ASCII and none above is '|':
// such text is decoded sixteen bytes at a time, where the processor can.
struct SingleByteCode {
    ByteChars chars{};
    bool asciiAsIs = false;
};

constexpr bool IsAsciiAsIs(const ByteChars& chars) {
    for (std::size_t byte = 0; byte < chars.size(); ++byte)
        if (byte < 0x80 ? chars[byte] != wchar_t(byte) : chars[byte] == L'|')
            return false;
    return true;
}

namespace detail {

inline void NoteSeparator(Separators& separators, std::size_t at) {
    if (separators.count < Separators::kMost)
        separators.at[separators.count++] = at;
}

#if defined(__SSE2__)
// Widens sixteen bytes to sixteen characters of whatever size wchar_t has here.
inline void StoreWide(__m128i bytes, wchar_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    auto* const to = reinterpret_cast<__m128i*>(out);
    if constexpr (sizeof(wchar_t) == 2) {
        _mm_storeu_si128(to, low);
        _mm_storeu_si128(to + 1, high);
    } else {
        _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
    }
}

// Decodes whole blocks of sixteen bytes up to the first that holds a NUL, for a code whose
// lower half is ASCII: each block is widened as ASCII, then its bytes above 0x7F are looked up.
// Returns how many bytes it decoded.
inline std::size_t DecodeBlocks(const unsigned char* in, std::size_t size, const ByteChars& chars,
                                wchar_t* out, Separators& separators) {
    const __m128i zero = _mm_setzero_si128(), bar = _mm_set1_epi8('|');
    std::size_t i = 0;
    for (; size - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0)
            break;
        StoreWide(block, out + i);
        for (unsigned high = unsigned(_mm_movemask_epi8(block)); high != 0; high &= high - 1) {
            const std::size_t at = i + unsigned(__builtin_ctz(high));
            out[at] = chars[in[at]];
        }
        for (unsigned bars = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, bar))); bars != 0;
             bars &= bars - 1)
            NoteSeparator(separators, i + unsigned(__builtin_ctz(bars)));
    }
    return i;
}
#endif

} // namespace detail

// Decodes `bytes` up to the first NUL into `out` and ends it with a NUL; returns how many
// characters that gave. `out` has room for them and the NUL.
inline std::size_t DecodeSingleByte(std::string_view bytes, const SingleByteCode& code,
                                    wchar_t* out, Separators& separators) {
    separators.count = 0;
    separators.known = true;
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
#if defined(__SSE2__)
    if (code.asciiAsIs)
        i = detail::DecodeBlocks(in, bytes.size(), code.chars, out, separators);
#endif
    for (; i < bytes.size() && in[i] != 0; ++i) {
        const wchar_t c = code.chars[in[i]];
        out[i] = c;
        if (c == L'|')
            detail::NoteSeparator(separators, i);
    }
    out[i] = L'\0';
    return i;
}

} // namespace mv72::platform
