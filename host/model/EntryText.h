// A text of an entry: a record's name, or what a value was read from.
#pragma once

#include "system/ShortCopy.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace mv72::host {

// Keeps its room from one record to the next and copies a text in without the checks of a
// general string assignment, which cost more than copying a text this short: a large import
// copies millions of them.
class EntryText {
public:
    EntryText() = default;
    // From anything that views as a text: a literal, a string, a view.
    template <class Text,
              class = std::enable_if_t<std::is_convertible_v<const Text&, std::wstring_view>>>
    EntryText(const Text& text) {
        Assign(text);
    }
    EntryText(const EntryText& other) { Assign(other); }
    EntryText& operator=(const EntryText& other) {
        if (this != &other)
            Assign(other);
        return *this;
    }
    EntryText(EntryText&&) noexcept = default;
    EntryText& operator=(EntryText&&) noexcept = default;

    // A text that fits the room is copied with nothing to save and restore around the copy: the
    // rare one that does not is taken elsewhere.
    void Assign(std::wstring_view text) {
        if (text.size() > m_room)
            return AssignGrown(text);
        m_size = text.size();
        // Last, so that a long text's copy is a jump to the C runtime's.
        system::CopyChars(m_chars.get(), text.data(), text.size());
    }
    void Clear() { m_size = 0; }
    void Swap(EntryText& other) noexcept {
        m_chars.swap(other.m_chars);
        std::swap(m_room, other.m_room);
        std::swap(m_size, other.m_size);
    }

    std::wstring_view View() const { return {m_chars.get(), m_size}; }
    operator std::wstring_view() const { return View(); }

private:
    void AssignGrown(std::wstring_view text);

    std::unique_ptr<wchar_t[]> m_chars;
    std::size_t m_room = 0;
    std::size_t m_size = 0;
};

} // namespace mv72::host
