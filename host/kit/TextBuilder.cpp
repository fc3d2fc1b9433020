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
    m_data.resize(std::max({std::size_t(4096), 2 * m_data.size(), size + count}));
    m_at = m_data.data() + size;
    m_end = m_data.data() + m_data.size();
}

} // namespace mv72::host
