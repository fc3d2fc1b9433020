// Traced calls as text, one to a line, built in place: a trace has a line for every call the
// plug-in makes.
#pragma once

#include "kit/Text.h"
#include "kit/TextBuilder.h"

#include <cstddef>
#include <cstring>
#include <string_view>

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
    void Clear() { m_text.Clear(); }
    std::size_t Size() const { return m_text.Size(); }
    std::string_view View() const { return m_text.View(); }

    CallLines& operator<<(const CallName& name) {
        char* const at = m_text.Room(CallName::kRoom);
        std::memcpy(at, name.text, CallName::kRoom);
        m_text.Advance(at + name.size);
        return *this;
    }
    CallLines& operator<<(std::string_view text) {
        m_text.Put(text);
        return *this;
    }
    CallLines& operator<<(char c) {
        m_text.Put(c);
        return *this;
    }
    CallLines& operator<<(int value) {
        if (unsigned(value) < 10) // units and kinds
            m_text.Put(char('0' + value));
        else
            m_text.PutInt(value);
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
        char* const at = m_text.Room(kNumberRoom);
        std::memcpy(at, m_last.text, kNumberRoom);
        m_text.Advance(at + m_last.size);
        return *this;
    }
    CallLines& operator<<(float value) {
        m_text.Advance(PutNumber(m_text.Room(kNumberRoom), value));
        return *this;
    }
    // As UTF-8.
    CallLines& operator<<(std::wstring_view text) {
        m_text.PutUtf8(text);
        return *this;
    }
    // As UTF-8 between double quotes, the quotes and the longest encoding in one room.
    void PutQuoted(std::wstring_view text) {
        char* const start = m_text.Room(2 + kMaxUtf8PerWchar * text.size());
        *start = '"';
        char* const end = PutUtf8(start + 1, text).end;
        *end = '"';
        m_text.Advance(end + 1);
    }

private:
    struct Shown {
        double value = 0;
        char text[kNumberRoom] = {'0'};
        std::size_t size = 1;
    };

    TextBuilder m_text;
    Shown m_last;
};

} // namespace mv72::host
