// Traced calls as text, one to a line, built in place: a trace has a line for every call the
// plug-in makes, so each piece is written straight into storage that grows only when more is
// waiting than ever before, rather than through string operations.
#pragma once

#include "Text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace mv72::host {

// A call's name with its opening parenthesis, e.g. "SetX(", padded so that it goes into a
// line in one copy of fixed size.
struct CallName {
    static constexpr std::size_t kRoom = 32;
    char text[kRoom] = {};
    std::size_t size = 0;

    constexpr explicit CallName(std::string_view name) {
        for (const char c : name)
            text[size++] = c;
        text[size++] = '(';
    }
};

class CallLines {
public:
    CallLines() { Grow(256); }
    CallLines(const CallLines&) = delete;
    CallLines& operator=(const CallLines&) = delete;

    void Clear() { m_at = m_storage.data(); }
    std::size_t Size() const { return std::size_t(m_at - m_storage.data()); }
    std::string_view View() const {
        return std::string_view(m_storage.data(), std::size_t(m_at - m_storage.data()));
    }

    CallLines& operator<<(const CallName& name) {
        std::memcpy(Room(CallName::kRoom), name.text, CallName::kRoom);
        m_at += name.size;
        return *this;
    }
    CallLines& operator<<(std::string_view text) {
        m_at = std::copy(text.begin(), text.end(), Room(text.size()));
        return *this;
    }
    CallLines& operator<<(char c) {
        *Room(1) = c;
        ++m_at;
        return *this;
    }
    CallLines& operator<<(int value) {
        if (unsigned(value) < 10) // units and kinds
            return *this << char('0' + value);
        m_at = std::to_chars(Room(kIntRoom), m_end, value).ptr;
        return *this;
    }
    // A converted value is traced twice, as the conversion's result and then as the value
    // set, so the last one's text is kept.
    CallLines& operator<<(double value) {
        if (std::memcmp(&value, &m_last.value, sizeof value) != 0) {
            m_last.value = value;
            m_last.size = std::size_t(PutNumber(m_last.text, value) - m_last.text);
        }
        // All of the text's room at once: a copy of fixed size takes a few moves.
        std::memcpy(Room(kNumberRoom), m_last.text, kNumberRoom);
        m_at += m_last.size;
        return *this;
    }
    CallLines& operator<<(float value) {
        m_at = PutNumber(Room(kNumberRoom), value);
        return *this;
    }
    // As UTF-8.
    CallLines& operator<<(std::wstring_view text) {
        m_at = PutUtf8(Room(kMaxUtf8PerWchar * text.size()), text).end;
        return *this;
    }

private:
    static constexpr std::size_t kIntRoom = 11; // "-2147483648"

    // Where `size` more characters go.
    char* Room(std::size_t size) {
        if (std::size_t(m_end - m_at) < size)
            Grow(size);
        return m_at;
    }
    void Grow(std::size_t size) {
        const std::size_t used = std::size_t(m_at - m_storage.data());
        m_storage.resize(std::max(2 * m_storage.size(), used + size));
        m_at = m_storage.data() + used;
        m_end = m_storage.data() + m_storage.size();
    }

    struct Shown {
        double value = 0;
        char text[kNumberRoom] = {'0'};
        std::size_t size = 1;
    };

    std::vector<char> m_storage;
    char* m_at = nullptr;
    char* m_end = nullptr;
    Shown m_last;
};

} // namespace mv72::host
