// Counts how a stream of bytes reads as UTF-8, chunk by chunk, in constant memory: enough to
// tell a UTF-8 file from a code page 866 one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv72::host {

class Utf8Census {
public:
    void Add(const char* bytes, std::size_t size);
    // An unfinished sequence at the end of the stream counts as invalid.
    void Finish();

    std::uint64_t MultiByte() const { return m_multiByte; } // valid sequences of 2 to 4 bytes
    std::uint64_t TwoByte() const { return m_twoByte; } // of these, 2-byte ones (U+0080..U+07FF)
    // Counting stops at the first invalid sequence, which settles that the bytes are no UTF-8.
    std::uint64_t Invalid() const { return m_invalid; }

private:
    void Lead(unsigned char byte);

    // The sequence being read: continuation bytes still due, the range the next one must lie
    // in (narrower after E0, ED, F0 and F4, which rules out overlong forms, surrogates and
    // values beyond U+10FFFF), and its length.
    int m_pending = 0;
    unsigned char m_low = 0x80, m_high = 0xBF;
    int m_length = 0;
    std::uint64_t m_multiByte = 0;
    std::uint64_t m_twoByte = 0;
    std::uint64_t m_invalid = 0;
};

} // namespace mv72::host
