#include "kit/TextBuilder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace mv72::host {

void TextBuilder::PutInt(long long value) {
    // The room of a number holds the longest, -9223372036854775808, and what PutWhole may
    // write beyond its digits.
    char* const at = Room(kNumberRoom);
    // Line numbers, units and degrees are small and never negative: written by the kit's
    // writer of whole numbers, at less than half the cost of the general to_chars.
    if (value < 0 || value >= 1000000000) {
        m_at = std::to_chars(at, at + kNumberRoom, value).ptr;
        return;
    }
    m_at = mv72::host::PutWhole(at, std::uint32_t(value));
}

void TextBuilder::PutNumber(double value) {
    m_at = mv72::host::PutNumber(Room(kNumberRoom), value);
}

void TextBuilder::Grow(std::size_t count) {
    const std::size_t size = Size();
    const std::size_t room =
        std::max({std::size_t(4096), 2 * std::size_t(m_end - m_data.get()), size + count});
    std::unique_ptr<char[]> grown(new char[room]);
    if (size)
        std::memcpy(grown.get(), m_data.get(), size);
    m_data = std::move(grown);
    m_at = m_data.get() + size;
    m_end = m_data.get() + room;
}

} // namespace mv72::host
