#include "platform/TextReader.h"

#include "platform/Platform.h"

namespace mv72::platform {

TextReader::TextReader(std::FILE* file, std::size_t window) noexcept
    : m_file(file), m_windowSize(window) {
    // The window is the buffer: the C runtime's own would only copy the bytes once more.
    std::setvbuf(file, nullptr, _IONBF, 0);
}

bool TextReader::Reserve(std::size_t text) noexcept {
    return m_window.Reserve(m_windowSize) && (text == SIZE_MAX || m_long.Reserve(text + 1));
}

bool TextReader::Rewind() noexcept {
    m_begin = m_end = 0;
    m_eof = m_error = false;
    return std::fseek(m_file, 0, SEEK_SET) == 0;
}

bool TextReader::Fill() noexcept {
    m_begin = m_end = 0;
    if (m_eof || !m_window.Reserve(m_windowSize))
        return false;
    const std::size_t got = std::fread(m_window.Data(), 1, m_windowSize, m_file);
    if (got == 0) {
        m_eof = true;
        m_error = std::ferror(m_file) != 0;
        return false;
    }
    // 0x1A ends text-mode input.
    const char* eof = FindByte(m_window.Data(), got, '\x1A');
    m_end = eof ? std::size_t(eof - m_window.Data()) : got;
    m_eof = eof != nullptr;
    return m_end > 0;
}

// Adds text to the long line's, growing its room (up to what the limits allow) as needed.
bool TextReader::Gather(const char* data, std::size_t size, const LineLimits& limits) noexcept {
    const std::size_t held = m_long.Size();
    if (size > m_long.Capacity() - held) {
        const std::size_t most = limits.maxText == SIZE_MAX ? SIZE_MAX : limits.maxText + 1;
        std::size_t grown = m_long.Capacity() < 4096 ? 4096 : m_long.Capacity() * 2;
        if (grown < held + size)
            grown = held + size;
        if (grown > most)
            grown = most;
        if (grown < held + size || !m_long.Reserve(grown))
            return false;
    }
    std::copy(data, data + size, m_long.Data() + held);
    m_long.Resize(held + size);
    return true;
}

TextReader::Result TextReader::Next(TextLine& line, const LineLimits& limits) noexcept {
    line = TextLine{};
    m_long.Resize(0);
    bool gathered = false, nul = false;
    char last = '\0'; // the line's last byte so far
    for (;;) {
        if (m_begin == m_end && !Fill()) {
            if (m_error)
                return kFailed;
            if (line.size == 0)
                return kEnd; // a line without bytes is no line at the end
            break;           // the last line, without LF
        }
        const char* const begin = m_window.Data() + m_begin;
        const std::size_t held = m_end - m_begin;
        const char* const lf = FindByte(begin, held, '\n');
        const std::size_t size = lf ? std::size_t(lf - begin) : held;
        std::size_t text = 0;
        if (!nul && lf && line.size == 0 && size <= limits.unsearched) {
            text = size;
        } else if (!nul) {
            const char* const zero = FindByte(begin, size, '\0');
            text = zero ? std::size_t(zero - begin) : size;
            nul = zero != nullptr;
        }
        line.size += size;
        line.textSize += text;
        if (size)
            last = begin[size - 1];
        // A CR that the LF drops may still be counted here, hence the one byte more.
        if (line.size > limits.maxSize ||
            (limits.keep && line.textSize > limits.maxText && line.textSize - 1 > limits.maxText))
            return kFailed;
        m_begin += lf ? size + 1 : size;
        if (limits.keep) {
            if (!gathered && lf)
                line.text = {begin, text};
            else if (!Gather(begin, text, limits))
                return kFailed;
            gathered = gathered || !lf;
        }
        if (lf) {
            line.ended = true;
            if (!nul && last == '\r') {
                --line.textSize;
                if (gathered)
                    m_long.Resize(m_long.Size() - 1);
                else if (limits.keep)
                    line.text.remove_suffix(1);
            }
            break;
        }
    }
    if (gathered)
        line.text = m_long.View();
    if (limits.keep && line.textSize > limits.maxText)
        return kFailed;
    return kLine;
}

} // namespace mv72::platform
