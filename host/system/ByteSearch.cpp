/*
 * Searches bytes in blocks of sixteen with SSE2 where the build has it, then finishes the tail
 * byte by byte, which is all the work elsewhere; both paths give the same answers.
 * _mm_movemask_epi8 sets bit i for byte i of a block, so the lowest set bit, found by
 * __builtin_ctz, is the earliest match.
 */
#include "system/ByteSearch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv72::host::system {

#if defined(__SSE2__)
namespace {

// One bit for each of the sixteen bytes at `at` that is one of `bytes`.
unsigned Matches(const char* at, __m128i bytes) {
    // An unaligned load, so `at` needs no alignment.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, bytes)));
}

} // namespace
#endif

const char* FindAny(const char* begin, const char* end, char a, char b, char c) noexcept {
    const char* at = begin;
#if defined(__SSE2__)
    const __m128i as = _mm_set1_epi8(a), bs = _mm_set1_epi8(b), cs = _mm_set1_epi8(c);
    // Blocks are read only while 16 bytes remain, so no load passes `end`.
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i found =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, as), _mm_cmpeq_epi8(bytes, bs)),
                         _mm_cmpeq_epi8(bytes, cs));
        // A mask of 0b1000 returns at + 3.
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; at != end; ++at)
        if (*at == a || *at == b || *at == c)
            return at;
    return end;
}

const char* FindNth(const char* begin, const char* end, char byte, std::size_t n) noexcept {
    const char* at = begin;
#if defined(__SSE2__)
    const __m128i bytes = _mm_set1_epi8(byte);
    // mask &= mask - 1 clears the lowest bit, so matches count in order. With n = 3 and matches at
    // bytes 2 and 9 of the first block, n falls to 1, and the next match is returned.
    for (; end - at >= 16; at += 16)
        for (unsigned mask = Matches(at, bytes); mask != 0; mask &= mask - 1)
            if (--n == 0)
                return at + __builtin_ctz(mask);
#endif
    for (; at != end; ++at)
        if (*at == byte && --n == 0)
            return at;
    return end;
}

const char* FindNonAscii(const char* begin, const char* end) noexcept {
    const char* at = begin;
#if defined(__SSE2__)
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // The mask takes each byte's high bit, which is set exactly for bytes of 0x80 and above.
        if (const int mask = _mm_movemask_epi8(bytes); mask != 0) // the high bits
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; at != end; ++at)
        if (static_cast<unsigned char>(*at) >= 0x80)
            return at;
    return end;
}

std::size_t CountByte(const char* begin, const char* end, char byte) noexcept {
    std::size_t count = 0;
    const char* at = begin;
#if defined(__SSE2__)
    const __m128i bytes = _mm_set1_epi8(byte);
    for (; end - at >= 16; at += 16) {
        // A few bits at most: cleared one at a time, cheaper than a population count where
        // the processor is not asked to have an instruction for it.
        for (unsigned mask = Matches(at, bytes); mask != 0; mask &= mask - 1)
            ++count;
    }
#endif
    for (; at != end; ++at)
        count += *at == byte;
    return count;
}

} // namespace mv72::host::system
