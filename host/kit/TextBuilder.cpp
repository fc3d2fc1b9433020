#include "kit/TextBuilder.h"

#include <algorithm>
#include <charconv>

namespace mv72::host {

void TextBuilder::PutInt(long long value) {
    constexpr std::size_t kLongest = 20; // -9223372036854775808
    char* at = Room(kLongest);
    m_at = std::to_chars(at, at + kLongest, value).ptr;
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
