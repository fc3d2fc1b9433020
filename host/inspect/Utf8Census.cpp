#include "inspect/Utf8Census.h"

#include "system/ByteSearch.h"

namespace mv72::host {

// Well-formed sequences as the Unicode standard's table of them gives (its table 3-7).
void Utf8Census::Lead(unsigned char byte) {
    m_low = 0x80;
    m_high = 0xBF;
    if (byte < 0x80)
        return;
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_pending = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_pending = 2;
        if (byte == 0xE0)
            m_low = 0xA0;
        else if (byte == 0xED)
            m_high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_pending = 3;
        if (byte == 0xF0)
            m_low = 0x90;
        else if (byte == 0xF4)
            m_high = 0x8F;
    } else {
        ++m_invalid; // a stray continuation byte, C0, C1 or F5 to FF
        return;
    }
    m_length = m_pending + 1;
}

void Utf8Census::Add(const char* bytes, std::size_t size) {
    // One invalid sequence says the file is no UTF-8; nothing after it changes that.
    if (m_invalid != 0)
        return;
    for (std::size_t i = 0; i < size; ++i) {
        if (m_pending == 0) // ASCII, the most of a field book, goes sixteen bytes at a time
            i = std::size_t(system::FindNonAscii(bytes + i, bytes + size) - bytes);
        if (i == size)
            break;
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (m_pending == 0) {
            Lead(byte);
            if (m_invalid != 0)
                return;
            continue;
        }
        if (byte < m_low || byte > m_high) {
            // The sequence breaks here: the bytes are no UTF-8.
            ++m_invalid;
            m_pending = 0;
            return;
        }
        m_low = 0x80;
        m_high = 0xBF;
        if (--m_pending == 0) {
            ++m_multiByte;
            if (m_length == 2)
                ++m_twoByte;
        }
    }
}

void Utf8Census::Finish() {
    if (m_pending != 0)
        ++m_invalid;
    m_pending = 0;
}

} // namespace mv72::host
