#include "kit/TextBuilder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace mv72::host {

namespace {

// "00" to "99", for writing a whole number two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

int DigitCount(std::uint32_t n) {
    if (n < 10000)
        return n < 100 ? (n < 10 ? 1 : 2) : (n < 1000 ? 3 : 4);
    if (n < 100000000)
        return n < 1000000 ? (n < 100000 ? 5 : 6) : (n < 10000000 ? 7 : 8);
    return n < 1000000000 ? 9 : 10;
}

} // namespace

void TextBuilder::PutInt(long long value) {
    constexpr std::size_t kLongest = 20; // -9223372036854775808
    char* const at = Room(kLongest);
    // Line numbers, units and degrees are small and never negative: written here, from the
    // last digit pair to the first, at less than half the cost of the general to_chars.
    if (value < 0 || value > 0xFFFFFFFF) {
        m_at = std::to_chars(at, at + kLongest, value).ptr;
        return;
    }
    auto n = std::uint32_t(value);
    char* end = at + DigitCount(n);
    m_at = end;
    for (; n >= 100; n /= 100) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (n % 100), 2);
    }
    if (n >= 10)
        std::memcpy(end - 2, kDigitPairs + 2 * n, 2);
    else
        end[-1] = char('0' + n);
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
