#include "inspect/Utf8Census.h"

#include "kit/Text.h"
#include "system/ByteSearch.h"

namespace mv72::host {

void Utf8Census::Lead(unsigned char byte) {
    const Utf8Lead sequence = Utf8LeadOf(byte);
    if (sequence.length == 1)
        return;
    if (sequence.length == 0) {
        ++m_invalid; // a stray continuation byte, C0, C1 or F5 to FF
        return;
    }
    m_low = sequence.low;
    m_high = sequence.high;
    m_pending = sequence.length - 1;
    m_length = sequence.length;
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
