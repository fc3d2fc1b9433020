// Handing a block of memory from one core back to another without its cache lines.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv72::host::system {

// Writes [data, data + size) back to memory and drops it from every core's caches. For a
// block that one thread has read and another is about to overwrite: a write to a line that
// another core holds waits for that core to give it up, which costs the writer far more than
// taking the line from memory (about a third of the relay's producing thread, measured).
inline void DropFromCaches(const void* data, std::size_t size) noexcept {
#if defined(__SSE2__)
    constexpr std::uintptr_t kLine = 64;
    auto at = reinterpret_cast<std::uintptr_t>(data) & ~(kLine - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
    for (; at < end; at += kLine)
        _mm_clflush(reinterpret_cast<const void*>(at));
#else
    // Elsewhere the lines stay: correct either way, only slower.
    (void)data;
    (void)size;
#endif
}

} // namespace mv72::host::system
