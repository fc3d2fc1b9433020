// A short fixed text of a line (a key, a label) kept padded to a fixed room, so that it goes
// into a line in one copy of fixed size: a copy of a size known only when running is a call of
// memcpy, which costs more than the few moves of this one, and reports put millions of them.
#pragma once

#include "kit/TextBuilder.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace mv72::host {

class Piece {
public:
    static constexpr std::size_t kRoom = 48;

    Piece() = default;
    explicit Piece(std::string_view text) : m_size(text.size()) {
        if (text.size() > kRoom)
            throw std::length_error("a piece of a line longer than its room");
        std::memcpy(m_text, text.data(), text.size());
    }

    std::string_view View() const { return {m_text, m_size}; }
    void PutTo(TextBuilder& out) const {
        char* const at = out.Room(kRoom);
        std::memcpy(at, m_text, kRoom);
        out.Advance(at + m_size);
    }

private:
    char m_text[kRoom] = {};
    std::size_t m_size = 0;
};

} // namespace mv72::host
