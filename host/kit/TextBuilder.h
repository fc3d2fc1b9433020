// Where a writer puts text together before handing it on in one piece (a report's entry, the
// trace's calls). Each piece makes sure of its room with one comparison and is written at a
// pointer, without the calls and checks of std::string's appends: reports write millions of
// small pieces.
#pragma once

#include "kit/Text.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace mv72::host {

class TextBuilder {
public:
    TextBuilder() { Grow(0); }

    void Clear() { m_at = m_data.get(); }
    char* Data() { return m_data.get(); }
    std::size_t Size() const { return std::size_t(m_at - m_data.get()); }
    std::string_view View() const { return {m_data.get(), Size()}; }
    // Back to an earlier size, dropping what was written since.
    void Cut(std::size_t size) { m_at = m_data.get() + size; }
    void AppendTo(std::string& out) const { out.append(m_data.get(), Size()); }

    // Room for `count` bytes at the returned pointer; Advance to the end of what was written.
    char* Room(std::size_t count) {
        if (std::size_t(m_end - m_at) < count)
            Grow(count);
        return m_at;
    }
    void Advance(char* end) { m_at = end; }

    void Put(char c) {
        *Room(1) = c;
        ++m_at;
    }
    void Put(std::string_view text) {
        if (text.empty())
            return; // an empty view may have no data, which memcpy may not be given
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_at += text.size();
    }
    void PutInt(long long value);
    // As AppendNumber.
    void PutNumber(double value);
    // As Exact and Fixed.
    void PutExact(double value) { m_at = mv72::host::PutExact(Room(kFixedRoom), value); }
    void PutFixed(double value, int decimals) {
        m_at = mv72::host::PutFixed(Room(kFixedRoom), value, decimals);
    }
    // As AppendUtf8 and AppendValidUtf8; true when `text` held a character of `watch`.
    bool PutUtf8(std::wstring_view text, const CharSet& watch = kNoCharacters) {
        return Finish(mv72::host::PutUtf8(Room(kMaxUtf8PerWchar * text.size()), text, watch));
    }
    bool PutValidUtf8(std::wstring_view text, const CharSet& watch = kNoCharacters) {
        return Finish(mv72::host::PutValidUtf8(Room(kMaxUtf8PerWchar * text.size()), text, watch));
    }

private:
    bool Finish(Encoded encoded) {
        m_at = encoded.end;
        return encoded.watched;
    }
    void Grow(std::size_t count);

    std::unique_ptr<char[]> m_data; // not cleared: only what was written is read
    char* m_at = nullptr;
    char* m_end = nullptr;
};

} // namespace mv72::host
