// The fields of a '|'-separated line that records use.
#pragma once

#include "platform/Platform.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace mv72 {

class LineFields {
public:
    // Records use fields 0 to 9; later fields are neither kept nor counted.
    static constexpr std::size_t kKept = 10;

    // Splits the `size` characters of `line`, NUL-terminated, at '|' (where `separators` says
    // they are, when it knows) and trims each field of white space. A terminator is written over
    // the character after each kept field, so that every field is a zero-terminated text within
    // the line.
    LineFields(wchar_t* line, std::size_t size, const platform::Separators& separators) noexcept;

    // The count of fields, up to kKept.
    std::size_t Count() const noexcept { return m_count; }

    // Field i, zero-terminated; a field beyond the last reads as empty.
    std::wstring_view operator[](std::size_t i) const noexcept {
        return i < m_count ? m_fields[i] : std::wstring_view(L"");
    }

private:
    static_assert(platform::Separators::kMost >= kKept, "every kept field's end is noted");

    std::array<std::wstring_view, kKept> m_fields;
    std::size_t m_count = 0;
};

} // namespace mv72
