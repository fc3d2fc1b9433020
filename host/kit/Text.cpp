#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace mv72::host {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstEscapedByte = 0xDC80, kLastEscapedByte = 0xDCFF;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c < 0xE000;
}

void AppendWide(std::wstring& out, char32_t c) {
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
        c -= 0x10000;
        out += wchar_t(0xD800 + (c >> 10));
        out += wchar_t(0xDC00 + (c & 0x3FF));
    } else {
        out += wchar_t(c);
    }
}

// Writes `c` at `at`; returns where the next goes.
char* PutCodePoint(char* at, char32_t c) {
    if (c < 0x80) {
        *at++ = char(c);
    } else if (c < 0x800) {
        *at++ = char(0xC0 | (c >> 6));
        *at++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *at++ = char(0xE0 | (c >> 12));
        *at++ = char(0x80 | ((c >> 6) & 0x3F));
        *at++ = char(0x80 | (c & 0x3F));
    } else {
        *at++ = char(0xF0 | (c >> 18));
        *at++ = char(0x80 | ((c >> 12) & 0x3F));
        *at++ = char(0x80 | ((c >> 6) & 0x3F));
        *at++ = char(0x80 | (c & 0x3F));
    }
    return at;
}

// The two UTF-8 bytes of each letter of the Cyrillic block, U+0400..U+04FF: the books' names,
// codes and notes are mostly these, and a copy costs less than the general sums and checks.
struct CyrillicBytes {
    constexpr CyrillicBytes() {
        for (char32_t c = 0x400; c < 0x500; ++c) {
            pairs[c - 0x400][0] = char(0xC0 | (c >> 6));
            pairs[c - 0x400][1] = char(0x80 | (c & 0x3F));
        }
    }
    char pairs[0x100][2] = {};
};
constexpr CyrillicBytes kCyrillic;

// A character beyond U+07FF at `at`, with the rest of a surrogate pair where wchar_t is two
// bytes (`p` is moved past it): returns where the next goes. Rare in the books, and apart from
// the loop below so that the loop keeps to few registers and saves fewer on each call.
[[gnu::noinline]] char* PutWideCharacter(char* at, char32_t c, const wchar_t*& p,
                                         const wchar_t* end, bool keepEscapedBytes) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0xD800 && c < 0xDC00 && p != end) {
            const auto low = static_cast<char32_t>(*p);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++p;
            }
        }
    }
    if (c >= kFirstEscapedByte && c <= kLastEscapedByte && keepEscapedBytes) {
        *at++ = char(c - 0xDC00);
        return at;
    }
    return PutCodePoint(at, IsSurrogate(c) || c > 0x10FFFF ? kReplacement : c);
}

// Reports spend much of their time here: ASCII, the common case, costs a test, a look at the
// watched set and a store; a Cyrillic letter (never watched) a test and a copy. (Two characters
// at a time cost more: the books' texts mix the two kinds too often.)
Encoded Encode(char* at, std::wstring_view text, bool keepEscapedBytes, const CharSet& watch) {
    bool watched = false;
    const wchar_t* p = text.data();
    const wchar_t* const end = p + text.size();
    while (p != end) {
        const auto c = static_cast<char32_t>(*p++);
        if (c < 0x80) {
            watched |= watch.HasAscii(c);
            *at++ = char(c);
        } else if (c - 0x400 < 0x100) {
            std::memcpy(at, kCyrillic.pairs[c - 0x400], 2);
            at += 2;
        } else if (c < 0x800) { // Greek, accented Latin, the C1 controls
            watched |= watch.Has(c);
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
        } else {
            at = PutWideCharacter(at, c, p, end, keepEscapedBytes);
        }
    }
    return {at, watched};
}

// Into a string: a short text through a buffer of its own, a longer one given room for the
// longest encoding first and then cut to what was written (making that room writes it all).
void Encode(std::string& out, std::wstring_view text, bool keepEscapedBytes) {
    constexpr std::size_t kShort = 64;
    if (text.size() <= kShort) {
        char buffer[kShort * kMaxUtf8PerWchar];
        const char* end = Encode(buffer, text, keepEscapedBytes, kNoCharacters).end;
        out.append(buffer, std::size_t(end - buffer));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + kMaxUtf8PerWchar * text.size());
    const char* end = Encode(out.data() + start, text, keepEscapedBytes, kNoCharacters).end;
    out.resize(std::size_t(end - out.data()));
}

template <class T> char* PutAnyShortest(char* at, T value) {
    static_assert(kNumberRoom >= 24, "the longest double is 24 characters");
    const auto result = std::to_chars(at, at + kNumberRoom, value);
    if (result.ec != std::errc())
        throw std::length_error("number too long to format");
    return result.ptr;
}

constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// A value as decimal digits: `digits` × 10^-`decimals`.
struct Decimal {
    std::uint64_t digits;
    int decimals;
};

constexpr std::uint64_t kPowersOf10[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000u};

// How many digits `n` has (1 for zero).
int DigitCount(std::uint64_t n) {
    int count = 1;
    while (count < int(std::size(kPowersOf10)) && n >= kPowersOf10[count])
        ++count;
    return count;
}

// Whether the magnitude, below 1e9, is a decimal of nine or fewer decimals, as most of field
// books' values are: then `out` is the one decimal of as many as the scaling allows (9 below 1e6,
// down to 6 below 1e9) that reads back as it, its zeros at the end kept. Only while the scaled
// magnitude stays below 1e15, where the scaling is off by far less than a half and the values
// that read back span less than a unit; so at most one whole number lies among them, and a
// decimal of fewer decimals would be that one too.
bool ShortDecimal(double magnitude, Decimal& out) {
    const int decimals = magnitude < 1e6 ? 9 : magnitude < 1e7 ? 8 : magnitude < 1e8 ? 7 : 6;
    const auto whole = static_cast<std::int64_t>(magnitude * kScales[decimals] + 0.5);
    // Both exact, so the quotient is the decimal read back, correctly rounded.
    if (double(whole) / kScales[decimals] != magnitude)
        return false;
    out = {std::uint64_t(whole), decimals};
    return true;
}

constexpr auto kPowersOf5 = [] {
    std::array<std::uint64_t, 28> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();

// The exact product of two 64-bit numbers.
struct Product {
    std::uint64_t high, low;
};

Product Multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = std::uint32_t(a), aHigh = a >> 32;
    const std::uint64_t bLow = std::uint32_t(b), bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + std::uint32_t(lowHigh) + std::uint32_t(highLow);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | std::uint32_t(lowLow)};
}

Product Add(Product a, std::uint64_t b) {
    const std::uint64_t low = a.low + b;
    return {a.high + (low < b ? 1 : 0), low};
}

Product Subtract(Product a, std::uint64_t b) {
    return {a.high - (a.low < b ? 1 : 0), a.low - b};
}

// `p` divided by 2^shift (0 < shift < 64), rounded down, for a quotient known to fit 64 bits;
// `exact` tells whether nothing was rounded away.
std::uint64_t ShiftDown(Product p, int shift, bool& exact) {
    exact = (p.low << (64 - shift)) == 0;
    return (p.low >> shift) | (p.high << (64 - shift));
}

// A binary value scaled by 10^decimals, and the ends of the values that read back as it, as
// whole numbers rounded down, with whether nothing was rounded away.
struct Scaled {
    std::uint64_t middle, upper, lower;
    bool exactValue, exactUpper, exactLower;
};

// The shortest decimal between the ends, nearest to the value where several are as short (ties
// to even), as std::to_chars finds it, for a value scaled to more digits than it needs, so that
// at least one goes. `even` tells whether the value's last bit is, so that the ends read back.
//
// Digits go from the right as long as a shorter decimal lies between the ends, and the value's
// are rounded by those that went.
template <bool kFewDigits> Decimal ShortestBetween(Scaled scaled, bool even, int decimals) {
    std::uint64_t middle = scaled.middle, upper = scaled.upper, lower = scaled.lower;
    if (scaled.exactUpper && !even)
        --upper; // the end itself does not read back
    // The lower end reads back and is what is left of it.
    bool lowerZeros = scaled.exactLower && even;
    bool middleZeros = scaled.exactValue; // what went of the value before its last digit is zero
    int last = 0;                         // the value's last digit that went
    int removed = 0;
    const auto drop = [&] { // the last digit of the three
        middleZeros = middleZeros && last == 0;
        last = int(middle % 10);
        middle /= 10;
        upper /= 10;
        lower /= 10;
        ++removed;
    };
    // Four at a time while a decimal four digits shorter lies between the ends, as dropping one
    // at a time would, where the shortest may be far shorter than the scaling (`kFewDigits`).
    while (kFewDigits && upper / 10000 > lower / 10000) {
        lowerZeros = lowerZeros && lower % 10000 == 0;
        const std::uint64_t rest = middle % 10000;
        middleZeros = middleZeros && last == 0 && rest % 1000 == 0;
        last = int(rest / 1000);
        middle /= 10000;
        upper /= 10000;
        lower /= 10000;
        removed += 4;
    }
    while (upper / 10 > lower / 10) {
        lowerZeros = lowerZeros && lower % 10 == 0;
        drop();
    }
    // Where the lower end itself reads back, its zeros go too.
    if (lowerZeros)
        while (lower % 10 == 0)
            drop();
    if (middleZeros && last == 5 && middle % 2 == 0)
        last = 4; // a tie: to even
    const bool up = (middle == lower && (!even || !lowerZeros)) || last >= 5;
    return {middle + (up ? 1 : 0), decimals - removed};
}

// floor(power × log10(2)), 78913 / 2^18 being close enough for |power| below 1650.
int FloorLog10OfPowerOf2(int power) {
    return power >= 0 ? (power * 78913) >> 18 : -((-power * 78913 + 262143) >> 18);
}

// The shortest decimal that reads back as the magnitude, as std::to_chars finds it; for a normal
// magnitude in [2^-30, 2^30), where the sums below fit 128 bits. False outside it.
//
// The values that read back as the magnitude lie within half a unit of its last bit on either
// side (a quarter below a power of two), those at the ends only when its last bit is even.
// Scaled by 10^D for 18 significant digits, one more than any double needs, the ends and the
// value are whole numbers of a 128-bit product shifted down.
bool ShortestDecimal(double magnitude, Decimal& out) {
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int(bits >> 52);
    const int power = biased - 1023; // of two, the magnitude's first bit
    if (power < -30 || power >= 30)
        return false;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const std::uint64_t mantissa = fraction | (std::uint64_t(1) << 52);
    const int decimals = 17 - FloorLog10OfPowerOf2(power); // 9 to 27: 5^decimals fits 64 bits
    // The magnitude is mantissa × 2^(power - 52); ×4 for the ends' quarters and halves, and
    // 10^decimals is 5^decimals × 2^decimals.
    const int shift = 54 - power - decimals; // 16 to 57
    const std::uint64_t five = kPowersOf5[decimals];
    const std::uint64_t below = fraction == 0 && biased > 1 ? 1 : 2; // quarters below
    const Product value = Multiply(4 * mantissa, five);
    Scaled scaled;
    scaled.middle = ShiftDown(value, shift, scaled.exactValue);
    scaled.upper = ShiftDown(Add(value, 2 * five), shift, scaled.exactUpper);
    scaled.lower = ShiftDown(Subtract(value, below * five), shift, scaled.exactLower);
    out = ShortestBetween<false>(scaled, (mantissa & 1) == 0, decimals);
    return true;
}

// The same for a float, in [2^-16, 2^21), where the sums fit 64 bits: scaled for 10 significant
// digits, one more than any float needs.
bool ShortestDecimal(float magnitude, Decimal& out) {
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int(bits >> 23);
    const int power = biased - 127;
    if (power < -16 || power >= 21)
        return false;
    const std::uint32_t fraction = bits & ((std::uint32_t(1) << 23) - 1);
    const std::uint64_t mantissa = fraction | (std::uint32_t(1) << 23);
    const int decimals = 9 - FloorLog10OfPowerOf2(power); // 3 to 14: below 2^59 with the ends
    const int shift = 25 - power - decimals;              // 2 to 27
    const std::uint64_t five = kPowersOf5[decimals];
    const std::uint64_t below = fraction == 0 && biased > 1 ? 1 : 2;
    const std::uint64_t value = 4 * mantissa * five, upper = value + 2 * five,
                        lower = value - below * five;
    const std::uint64_t lost = (std::uint64_t(1) << shift) - 1;
    out = ShortestBetween<true>({value >> shift, upper >> shift, lower >> shift,
                                 (value & lost) == 0, (upper & lost) == 0, (lower & lost) == 0},
                                (mantissa & 1) == 0, decimals);
    return true;
}

// Two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// How many digits `n` has (1 for zero).
inline int DigitCount32(std::uint32_t n) {
    if (n < 10000)
        return n < 100 ? (n < 10 ? 1 : 2) : (n < 1000 ? 3 : 4);
    if (n < 100000000)
        return n < 1000000 ? (n < 100000 ? 5 : 6) : (n < 10000000 ? 7 : 8);
    return n < 1000000000 ? 9 : 10;
}

// n / 10^p for p = 0, 2, 4, 6, 8 as fixed-point numbers with kFractionBits bits of fraction,
// rounded up: by less than n × 10^p / 2^kFractionBits, which stays below a unit of the last digit
// for n below 10^9, so that every digit comes out right (checked for every n and count below 10^9).
constexpr int kFractionBits = 57;
constexpr std::uint64_t kFractionMask = (std::uint64_t(1) << kFractionBits) - 1;
constexpr std::uint64_t Reciprocal(std::uint64_t power) {
    return ((std::uint64_t(1) << kFractionBits) + power - 1) / power;
}
constexpr std::uint64_t kReciprocals[] = {Reciprocal(1), Reciprocal(100), Reciprocal(10000),
                                          Reciprocal(1000000), Reciprocal(100000000)};

// Writes the last `count` (1 to 9) digits of `n`, below 10^9, before `end` (leading zeros among
// them), two at a time, each pair the whole part of the fraction so far × 100: a multiplication
// in place of a division.
inline void PutDigitsBefore(char* end, std::uint32_t n, unsigned count) {
    char* at = end - count;
    unsigned pairs = (count - 1) / 2;
    std::uint64_t y = std::uint64_t(n) * kReciprocals[pairs];
    const auto top = std::uint32_t(y >> kFractionBits);
    if (count % 2) {
        *at++ = char('0' + top);
    } else {
        std::memcpy(at, kDigitPairs + 2 * top, 2);
        at += 2;
    }
    for (; pairs; --pairs, at += 2) {
        y = (y & kFractionMask) * 100;
        std::memcpy(at, kDigitPairs + 2 * (y >> kFractionBits), 2);
    }
}

// The same for a 64-bit `n`: eight digits at a time in 64 bits, the last eight or fewer in 32,
// which cost far less to divide.
void PutDigitsBefore(char* end, std::uint64_t n, int count) {
    for (; count > 8; count -= 8, end -= 8) {
        const std::uint64_t rest = n / 100000000;
        PutDigitsBefore(end, std::uint32_t(n - rest * 100000000), 8u);
        n = rest;
    }
    PutDigitsBefore(end, std::uint32_t(n), unsigned(count));
}

// Every number below 1000 as three digits, leading zeros and all, and in the fourth byte how
// many are left once its zeros at the end are cut (none of 0): numbers three digits at a time,
// four bytes copied at once. One array, so that a copy may begin inside an entry.
constexpr auto kTriples = [] {
    std::array<char, 4000> triples{};
    for (std::size_t i = 0; i < 1000; ++i) {
        triples[4 * i] = char('0' + i / 100);
        triples[4 * i + 1] = char('0' + i / 10 % 10);
        triples[4 * i + 2] = char('0' + i % 10);
        triples[4 * i + 3] = char(i == 0 ? 0 : i % 100 == 0 ? 1 : i % 10 == 0 ? 2 : 3);
    }
    return triples;
}();
const char* Triple(std::uint32_t n) {
    return kTriples.data() + 4 * n;
}

// Writes `n`, below 1000, without leading zeros ("0" for none) and four bytes at most; returns
// the end of its digits.
char* PutBelowThousand(char* at, std::uint32_t n) {
    const int skip = (n < 100 ? 1 : 0) + (n < 10 ? 1 : 0);
    std::memcpy(at, Triple(n) + skip, 4); // within the array: 99 is followed by 100
    return at + 3 - skip;
}

} // namespace

char* PutWhole(char* at, std::uint32_t n) {
    if (n < 1000)
        return PutBelowThousand(at, n);
    if (n < 1000000) {
        const std::uint32_t high = n / 1000;
        at = PutBelowThousand(at, high);
        std::memcpy(at, Triple(n - high * 1000), 4);
        return at + 3;
    }
    const std::uint32_t high = n / 1000000, rest = n - high * 1000000;
    const std::uint32_t middle = rest / 1000;
    at = PutBelowThousand(at, high);
    std::memcpy(at, Triple(middle), 4);
    std::memcpy(at + 3, Triple(rest - middle * 1000), 4);
    return at + 6;
}

namespace {

// Writes the point and the nine decimals `fraction` (not zero) at `at` without their zeros at the
// end; returns the end.
char* PutNineDecimals(char* at, std::uint32_t fraction) {
    *at = '.';
    const std::uint32_t high = fraction / 1000000, rest = fraction - high * 1000000;
    std::memcpy(at + 1, Triple(high), 4);
    if (rest == 0)
        return at + 1 + Triple(high)[3];
    const std::uint32_t middle = rest / 1000, low = rest - middle * 1000;
    std::memcpy(at + 4, Triple(middle), 4);
    if (low == 0)
        return at + 4 + Triple(middle)[3];
    std::memcpy(at + 7, Triple(low), 4);
    return at + 7 + Triple(low)[3];
}

// Whether std::to_chars writes a whole number below 1e9 in fixed notation, as it does unless
// scientific is shorter.
bool FixedIsShorter(std::uint32_t whole) {
    int significant = DigitCount32(whole);
    const int digits = significant;
    for (std::uint32_t rest = whole; rest % 10 == 0; rest /= 10)
        --significant;
    return significant + (significant > 1 ? 1 : 0) + 4 >= digits;
}

// PutShortest for a magnitude in (0, 1e9) that is not a short decimal: 16 or 17 significant
// digits, angles in degrees among them. Apart, so that the common case keeps few registers.
char* PutLongDecimal(char* at, double value, double magnitude, bool fixedOnly) {
    Decimal decimal;
    if (!ShortestDecimal(magnitude, decimal))
        return nullptr;
    while (decimal.decimals > 0 && decimal.digits % 10 == 0) { // where rounded up
        decimal.digits /= 10;
        --decimal.decimals;
    }
    const int decimals = decimal.decimals;
    if (decimals <= 0)
        return nullptr; // not so: a whole number below 1e9 is a short decimal
    const auto whole = static_cast<std::uint32_t>(magnitude);
    const std::uint64_t fraction = whole ? decimal.digits - whole * kPowersOf10[decimals]
                                         : decimal.digits; // up to 26 decimals
    const int wholeDigits = DigitCount32(whole);           // "0" for none
    const int fixedLength = wholeDigits + 1 + decimals;
    // With a whole part, scientific notation needs all those digits and more.
    if (!fixedOnly && whole == 0) {
        const int count = DigitCount(decimal.digits);
        const int exponent = count - 1 - decimals;
        const int scientificLength =
            count + (count > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
        if (scientificLength < fixedLength)
            return nullptr;
    }
    if (std::signbit(value))
        *at++ = '-';
    char* const end = at + fixedLength;
    PutWhole(at, whole);                  // first: it writes up to three bytes beyond its digits
    if (decimals > 9 && decimals <= 18) { // most: the last nine three at a time
        const std::uint64_t high = fraction / 1000000000;
        const auto low = std::uint32_t(fraction - high * 1000000000);
        char* const last = end - 9;
        PutDigitsBefore(last, std::uint32_t(high), unsigned(decimals - 9));
        const std::uint32_t top = low / 1000000, rest = low - top * 1000000;
        const std::uint32_t middle = rest / 1000;
        std::memcpy(last, Triple(top), 4);
        std::memcpy(last + 3, Triple(middle), 4);
        std::memcpy(last + 6, Triple(rest - middle * 1000), 4); // one byte beyond: room enough
    } else {
        PutDigitsBefore(end, fraction, decimals);
    }
    end[-decimals - 1] = '.';
    return end;
}

// The text std::to_chars gives the value, for a value whose shortest decimal the above find:
// in fixed notation unless scientific is shorter (always in fixed notation with `fixedOnly`,
// and then zero unsigned). Null, with nothing written, for any other value.
template <bool fixedOnly> char* PutShortest(char* at, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e9))
        return nullptr;
    if (magnitude == 0) {
        if (std::signbit(value) && !fixedOnly)
            *at++ = '-';
        *at++ = '0';
        return at;
    }
    Decimal decimal;
    if (!ShortDecimal(magnitude, decimal))
        return PutLongDecimal(at, value, magnitude, fixedOnly);
    // Most values: written three decimals at a time. The whole part of the decimal is the
    // magnitude's: a whole number between the two would read back as itself.
    const auto whole = static_cast<std::uint32_t>(magnitude);
    const auto fraction = std::uint32_t(decimal.digits - whole * kPowersOf10[decimal.decimals]) *
                          std::uint32_t(kPowersOf10[9 - decimal.decimals]);
    if (!fixedOnly && (whole == 0 ? fraction < 1000000 // 0.000 and more zeros
                                  : fraction == 0 && whole % 10 == 0 && !FixedIsShorter(whole)))
        return nullptr; // left to std::to_chars, which writes some of them in scientific
    if (std::signbit(value))
        *at++ = '-';
    at = PutWhole(at, whole);
    return fraction == 0 ? at : PutNineDecimals(at, fraction);
}

// The text std::to_chars gives a float in ±[2^-16, 2^21), the trace's percents among them: in
// fixed notation unless scientific is shorter. Null, with nothing written, for any other value.
char* PutShortest(char* at, float value) {
    const float magnitude = std::fabs(value);
    // Most of the percents are decimals of three places or fewer. Below 8192 floats lie closer
    // than 0.001, so at most one such decimal reads back as the value, and it is the shortest.
    // The quotient rounded to double and then to float is the decimal rounded once to float: no
    // such decimal that is not a float's midpoint lies within 2^-53 of one.
    if (magnitude > 0 && magnitude < 8192) {
        const auto thousandths = std::uint32_t(double(magnitude) * 1000 + 0.5);
        if (float(double(thousandths) / 1000) == magnitude) {
            const std::uint32_t whole = thousandths / 1000, fraction = thousandths - whole * 1000;
            if (std::signbit(value))
                *at++ = '-';
            at = PutWhole(at, whole);
            return fraction == 0 ? at : PutNineDecimals(at, fraction * 1000000);
        }
    }
    Decimal decimal;
    if (!ShortestDecimal(magnitude, decimal))
        return nullptr;
    while (decimal.decimals > 0 && decimal.digits % 10 == 0) {
        decimal.digits /= 10;
        --decimal.decimals;
    }
    const int decimals = decimal.decimals;
    if (decimals < 0)
        return nullptr; // a large whole number: scientific may be shorter
    const auto whole = std::uint32_t(decimal.digits / kPowersOf10[decimals]); // below 2^21
    // Scientific notation is the shorter only for a whole number ending in zeros, or with three
    // or more zeros after the point: with a whole part and decimals it needs all those digits
    // and more.
    if (whole == 0) {
        const int count = DigitCount32(std::uint32_t(decimal.digits)); // no more than 9
        if (count + (count > 1 ? 1 : 0) + 2 < decimals)
            return nullptr;
    } else if (decimals == 0 && whole % 10 == 0 && !FixedIsShorter(whole)) {
        return nullptr;
    }
    if (std::signbit(value))
        *at++ = '-';
    at = PutWhole(at, whole);
    if (decimals == 0)
        return at;
    *at++ = '.';
    PutDigitsBefore(at += decimals, decimal.digits - whole * kPowersOf10[decimals], decimals);
    return at;
}

} // namespace

std::wstring Wide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out += wchar_t(lead);
            ++i;
            continue;
        }
        // Checked against the one table (Utf8LeadOf), which rules out overlong forms,
        // surrogates and values beyond U+10FFFF.
        const std::size_t length = Utf8SequenceLength(bytes + i, bytes + size);
        if (length == 0) {
            // Only the first byte is escaped; decoding goes on with the next one.
            out += wchar_t(0xDC00 + lead);
            ++i;
            continue;
        }
        char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (bytes[i + k] & 0x3F);
        AppendWide(out, c);
        i += length;
    }
    return out;
}

std::size_t Utf8SequenceLength(const unsigned char* at, const unsigned char* end) {
    const unsigned char lead = at[0];
    if (lead >= 0xC2 && lead <= 0xDF) // Cyrillic among them: the common case first
        return end - at >= 2 && (at[1] & 0xC0) == 0x80 ? 2 : 0;
    const Utf8Lead sequence = Utf8LeadOf(lead);
    const std::size_t length = sequence.length;
    if (length < 3 || std::size_t(end - at) < length || at[1] < sequence.low ||
        at[1] > sequence.high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((at[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at != end) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(at, end);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string Utf8(std::wstring_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void AppendUtf8(std::string& out, std::wstring_view text) {
    Encode(out, text, true);
}

void AppendValidUtf8(std::string& out, std::wstring_view text) {
    Encode(out, text, false);
}

Encoded PutUtf8(char* at, std::wstring_view text, const CharSet& watch) {
    return Encode(at, text, true, watch);
}

Encoded PutValidUtf8(char* at, std::wstring_view text, const CharSet& watch) {
    return Encode(at, text, false, watch);
}

std::string Number(double value) {
    std::string out;
    AppendNumber(out, value);
    return out;
}

std::string Number(float value) {
    std::string out;
    AppendNumber(out, value);
    return out;
}

void AppendNumber(std::string& out, double value) {
    char buffer[kNumberRoom];
    out.append(buffer, PutNumber(buffer, value));
}

void AppendNumber(std::string& out, float value) {
    char buffer[kNumberRoom];
    out.append(buffer, PutNumber(buffer, value));
}

char* PutNumber(char* at, double value) {
    char* const end = PutShortest<false>(at, value);
    return end ? end : PutAnyShortest(at, value);
}

char* PutNumber(char* at, float value) {
    char* const end = PutShortest(at, value);
    return end ? end : PutAnyShortest(at, value);
}

namespace {

// Drops the sign of a text that shows zero ("-0", "-0.000") written from `start` to `end`.
char* Unsigned(char* start, char* end) {
    if (*start != '-' ||
        std::find_if(start + 1, end, [](char c) { return c != '0' && c != '.'; }) != end)
        return end;
    std::copy(start + 1, end, start);
    return end - 1;
}

// `value` rounded to `decimals` places by scaling it to a whole number, which is exact unless
// the scaled value lies too close to a half for the scaling's rounding error: then null.
// Documents hold millions of values, and this is many times faster than formatting in general.
char* PutFixedQuickly(char* at, double value, int decimals) {
    if (decimals >= int(std::size(kScales)))
        return nullptr;
    // Below 1e12 the scaled value is off by less than 2^-53 of it, about 1e-4.
    const double scaled = std::fabs(value) * kScales[decimals];
    if (!(scaled < 1e12))
        return nullptr;
    const auto whole = static_cast<std::int64_t>(scaled); // rounded down
    const double fraction = scaled - double(whole);       // exact
    if (std::fabs(fraction - 0.5) < 1e-3)
        return nullptr;
    const auto n = std::uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
    // A whole part below 10^9 is written straight, as are the decimals, leading zeros and all.
    const std::uint64_t wholePart = n / kPowersOf10[decimals];
    if (wholePart < 1000000000) {
        if (n != 0 && std::signbit(value))
            *at++ = '-'; // no "-0.000"
        at = PutWhole(at, std::uint32_t(wholePart));
        if (decimals > 0) {
            *at++ = '.';
            PutDigitsBefore(at += decimals, std::uint32_t(n - wholePart * kPowersOf10[decimals]),
                            unsigned(decimals));
        }
        return at;
    }
    char digits[24];
    const char* const end = std::to_chars(digits, std::end(digits), n).ptr;
    const std::size_t count = std::size_t(end - digits);
    const auto places = std::size_t(decimals);
    if (n != 0 && std::signbit(value))
        *at++ = '-';       // no "-0.000"
    if (count <= places) { // 0.00x
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, places - count, '0');
        return std::copy(std::cbegin(digits), end, at);
    }
    at = std::copy(std::cbegin(digits), end - places, at);
    if (places > 0) {
        *at++ = '.';
        at = std::copy(end - places, end, at);
    }
    return at;
}

} // namespace

std::string Exact(double value) {
    char buffer[kFixedRoom];
    return std::string(buffer, PutExact(buffer, value));
}

std::string Fixed(double value, int decimals) {
    char buffer[kFixedRoom];
    return std::string(buffer, PutFixed(buffer, value, decimals));
}

char* PutExact(char* at, double value) {
    if (char* const end = PutShortest<true>(at, value))
        return end;
    const auto result = std::to_chars(at, at + kFixedRoom, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        throw std::length_error("number too long to format");
    return Unsigned(at, result.ptr);
}

char* PutFixed(char* at, double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
    if (std::isfinite(value))
        if (char* const end = PutFixedQuickly(at, value, decimals))
            return end;
    static_assert(kFixedRoom >= 1 + 309 + 1 + kMaxFixedDecimals, "the largest double in full");
    const auto result =
        std::to_chars(at, at + kFixedRoom, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        throw std::length_error("number too long to format");
    return Unsigned(at, result.ptr);
}

} // namespace mv72::host
