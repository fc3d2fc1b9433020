// Writers that must put something before their points which they know only after the last one
// (a table of layers, a drawing's bounds) keep the points in a stream the caller gives, a
// temporary file in the host, so that memory stays independent of their number.
#pragma once

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace mv72::host::points {

class Scratch {
public:
    explicit Scratch(std::iostream& stream);
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Pieces longer than this go to the stream at once, without a copy into the block.
    static constexpr std::size_t kBlock = std::size_t(1) << 16;

    void Write(std::string_view bytes);
    std::size_t Size() const { return m_size; }

    // Reading back what was written, from the start; Read fills `bytes` whole or returns false
    // at the end.
    void Rewind();
    bool Read(char* bytes, std::size_t count) {
        // Mostly what is asked for lies in the block at hand.
        if (count > m_end - m_at)
            return ReadAcross(bytes, count);
        std::memcpy(bytes, m_block.get() + m_at, count);
        m_at += count;
        m_read += count;
        return true;
    }
    // Passes over `count` bytes as Read would hand them out; false where fewer are left.
    bool Skip(std::size_t count);

    // Copies everything written to `out`; the stream failing to give it all back throws
    // std::runtime_error naming `what`, since a document that looks whole would miss it.
    void CopyTo(std::ostream& out, const std::string& what);
    // Empties it for what comes next.
    void Clear();

private:
    // Small pieces gather here and go to the stream, and come back from it, a block at a time:
    // a stream call per piece costs more than the piece.
    void Flush();
    void Fill();
    // Read's way across blocks; with no `bytes`, Skip's.
    bool ReadAcross(char* bytes, std::size_t count);

    std::iostream& m_stream;
    std::unique_ptr<char[]> m_block; // not cleared: each byte is written before it is read
    std::size_t m_pending = 0;       // written bytes in m_block not yet in the stream
    std::size_t m_at = 0, m_end = 0; // read bytes in m_block not yet handed out
    std::size_t m_size = 0;          // bytes written
    std::size_t m_read = 0;          // bytes handed out
    std::size_t m_fetched = 0;       // bytes read from the stream
};

} // namespace mv72::host::points
