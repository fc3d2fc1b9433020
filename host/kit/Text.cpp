#include "kit/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// Reports spend much of their time here: ASCII, the common case, costs a test, a look at the
// watched set and a store.
Encoded Encode(char* at, std::wstring_view text, bool keepEscapedBytes, const CharSet& watch) {
    bool watched = false;
    const wchar_t* p = text.data();
    const wchar_t* const end = p + text.size();
    while (p != end) {
        char32_t c = static_cast<char32_t>(*p++);
        if (c < 0x80) {
            watched |= watch.HasAscii(c);
            *at++ = char(c);
            continue;
        }
        watched |= watch.Has(c);
        if (c < 0x800) { // Cyrillic, Greek, accented Latin
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c < 0xDC00 && p != end) {
                const auto low = static_cast<char32_t>(*p);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++p;
                }
            }
        }
        if (c >= kFirstEscapedByte && c <= kLastEscapedByte && keepEscapedBytes)
            *at++ = char(c - 0xDC00);
        else if (IsSurrogate(c) || c > 0x10FFFF)
            at = PutCodePoint(at, kReplacement);
        else
            at = PutCodePoint(at, c);
    }
    return {at, watched};
}

// Into a string: a short text through a buffer of its own, a longer one given room for the
// longest encoding first and then cut to what was written (making that room writes it all).
void Encode(std::string& out, std::wstring_view text, bool keepEscapedBytes) {
    constexpr std::size_t kShort = 64;
    if (text.size() <= kShort) {
        char buffer[kShort * kMaxUtf8PerWchar];
        const char* end = Encode(buffer, text, keepEscapedBytes, {}).end;
        out.append(buffer, std::size_t(end - buffer));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + kMaxUtf8PerWchar * text.size());
    const char* end = Encode(out.data() + start, text, keepEscapedBytes, {}).end;
    out.resize(std::size_t(end - out.data()));
}

template <class T> char* PutShortest(char* at, T value) {
    static_assert(kNumberRoom >= 24, "the longest double is 24 characters");
    const auto result = std::to_chars(at, at + kNumberRoom, value);
    if (result.ec != std::errc())
        throw std::length_error("number too long to format");
    return result.ptr;
}

// The text std::to_chars gives a value that a few decimals write exactly, as field books'
// values are: the fewest decimals that read back as the value, in fixed notation unless
// scientific is shorter (always in fixed notation with `fixedOnly`, and then zero unsigned).
// Reports print millions of such values, and general shortest formatting costs many times
// more. Null, with nothing written, for any other value.
char* PutShortDecimal(char* at, double value, bool fixedOnly) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e9))
        return nullptr;
    if (magnitude == 0) {
        if (std::signbit(value) && !fixedOnly)
            *at++ = '-';
        *at++ = '0';
        return at;
    }
    // The most decimals that keep the scaled value below 1e15, where it is off by far less
    // than a half, and no other whole number of that many decimals reads back as the value.
    int decimals = int(std::size(kPowers)) - 1;
    while (decimals > 0 && !(magnitude * kPowers[decimals] < 1e15))
        --decimals;
    auto whole = static_cast<std::uint64_t>(magnitude * kPowers[decimals] + 0.5);
    // Both exact, so the quotient is the decimal read back, correctly rounded; when it is not
    // the value, fewer decimals cannot be either.
    if (double(whole) / kPowers[decimals] != magnitude)
        return nullptr;
    // Trailing zeros of the decimals go eight, four, two and one at a time.
    const auto strip = [&](int zeros, std::uint64_t power) {
        if (decimals >= zeros && whole % power == 0) {
            whole /= power;
            decimals -= zeros;
        }
    };
    strip(8, 100000000);
    strip(4, 10000);
    strip(2, 100);
    strip(1, 10);
    static constexpr std::uint64_t kWholePowers[] = {
        1,           10,           100,           1000,           10000,
        100000,      1000000,      10000000,      100000000,      1000000000,
        10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000};
    int count = 1; // below 1e15, so at most 15 digits
    while (count < int(std::size(kWholePowers)) && whole >= kWholePowers[count])
        ++count;
    // With decimals the last digit is not zero.
    int significant = count;
    if (decimals == 0)
        for (std::uint64_t rest = whole; rest % 10 == 0; rest /= 10)
            --significant;
    const int exponent = count - 1 - decimals;
    const int fixedLength = exponent >= 0 ? count + (decimals > 0 ? 1 : 0) : 2 + decimals;
    const int scientificLength =
        significant + (significant > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
    if (scientificLength < fixedLength && !fixedOnly)
        return nullptr;
    if (std::signbit(value))
        *at++ = '-';
    // Written from the right.
    char* const end = at + fixedLength;
    char* digit = end;
    if (exponent < 0) {
        for (int i = 0; i < count; ++i, whole /= 10)
            *--digit = char('0' + whole % 10);
        std::fill(at + 2, digit, '0');
        at[0] = '0';
        at[1] = '.';
        return end;
    }
    if (decimals > 0) {
        for (int i = 0; i < decimals; ++i, whole /= 10)
            *--digit = char('0' + whole % 10);
        *--digit = '.';
    }
    do
        *--digit = char('0' + whole % 10);
    while ((whole /= 10) != 0);
    return end;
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
    char* const end = PutShortDecimal(at, value, false);
    return end ? end : PutShortest(at, value);
}

char* PutNumber(char* at, float value) {
    return PutShortest(at, value);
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
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals >= int(std::size(kScales)))
        return nullptr;
    // Below 1e12 the scaled value is off by less than 2^-53 of it, about 1e-4.
    const double scaled = std::fabs(value) * kScales[decimals];
    if (!(scaled < 1e12))
        return nullptr;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact
    if (std::fabs(fraction - 0.5) < 1e-3)
        return nullptr;
    const auto n = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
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
    if (char* const end = PutShortDecimal(at, value, true))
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
