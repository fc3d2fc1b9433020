/*
 * Buffers writes to the caller's stream in blocks of kBlock bytes and reads them back through the
 * same block. m_size counts every byte written, pending or not, and reads stop there. All writing
 * comes first, then Rewind, then Read or Skip. CopyTo rewinds by itself, and Clear starts writing
 * over from the stream's beginning.
 */
#include "points/Scratch.h"

#include "failure/Failure.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace mv72::host::points {

Scratch::Scratch(std::iostream& stream) : m_stream(stream), m_block(new char[kBlock]) {}

void Scratch::Write(std::string_view bytes) {
    m_size += bytes.size();
    // With 60000 bytes pending, a 10000-byte piece flushes the block first and is then copied into
    // the empty block; a 70000-byte piece is written straight after the flush.
    if (m_pending + bytes.size() > kBlock) {
        Flush();
        if (bytes.size() > kBlock) {
            m_stream.write(bytes.data(), std::streamsize(bytes.size()));
            return;
        }
    }
    std::memcpy(m_block.get() + m_pending, bytes.data(), bytes.size());
    m_pending += bytes.size();
}

void Scratch::Flush() {
    if (m_pending == 0)
        return;
    m_stream.write(m_block.get(), std::streamsize(m_pending));
    m_pending = 0;
}

void Scratch::Rewind() {
    Flush();
    // Resets the end-of-file or failure state of an earlier read so the seek takes effect.
    m_stream.clear();
    m_stream.seekg(0);
    m_read = m_fetched = m_at = m_end = 0;
}

void Scratch::Fill() {
    // With 100000 bytes written, the first fill reads 65536 and the second reads 34464.
    const std::size_t count = std::min(kBlock, m_size - m_fetched);
    m_stream.read(m_block.get(), std::streamsize(count));
    if (std::size_t(m_stream.gcount()) != count)
        throw Failure("the scratch file could not be read back");
    m_fetched += count;
    m_at = 0;
    m_end = count;
}

bool Scratch::ReadAcross(char* bytes, std::size_t count) {
    // The check comes before anything is consumed, so a refused Read or Skip leaves the position
    // where it was.
    if (count > m_size - m_read)
        return false;
    m_read += count;
    while (count > 0) {
        if (m_at == m_end)
            Fill();
        const std::size_t piece = std::min(count, m_end - m_at);
        if (bytes) {
            std::memcpy(bytes, m_block.get() + m_at, piece);
            bytes += piece;
        }
        m_at += piece;
        count -= piece;
    }
    return true;
}

bool Scratch::Skip(std::size_t count) {
    return ReadAcross(nullptr, count);
}

void Scratch::CopyTo(std::ostream& out, const std::string& what) {
    Rewind();
    std::size_t left = m_size;
    // Stops early when the stream fails; the check after the loop then throws.
    while (left > 0 && m_stream) {
        m_stream.read(m_block.get(), std::streamsize(std::min(left, kBlock)));
        out.write(m_block.get(), m_stream.gcount());
        left -= std::size_t(m_stream.gcount());
    }
    m_at = m_end = 0; // the block held what was copied, not what a Read would be handed
    if (left > 0)
        throw Failure(what + " could not be read back");
}

void Scratch::Clear() {
    // Pending bytes are dropped, not flushed. Older bytes past the new end stay in the stream, but
    // reads never pass m_size.
    m_pending = m_fetched = m_at = m_end = 0;
    m_stream.clear();
    m_stream.seekp(0);
    m_size = 0;
    m_read = 0;
}

} // namespace mv72::host::points
