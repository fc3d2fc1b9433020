#include "parser/LineFields.h"

#include "parser/WhiteSpace.h"

#include <algorithm>

namespace mv72 {

LineFields::LineFields(wchar_t* line, std::size_t size,
                       const platform::Separators& separators) noexcept {
    wchar_t* begin = line;
    wchar_t* const end = line + size;
    for (;;) {
        // Fields are short, so an inline search costs less than a call into the C library's
        // wide search, which some runtimes run a character at a time anyway.
        wchar_t* const separator = !separators.known            ? std::find(begin, end, L'|')
                                   : m_count < separators.count ? line + separators.at[m_count]
                                                                : end;
        wchar_t* first = begin;
        wchar_t* last = separator;
        while (first != last && IsWhiteSpace(*first))
            ++first;
        while (last != first && IsWhiteSpace(last[-1]))
            --last;
        *last = L'\0'; // at the separator, a trimmed character or the line's own terminator
        m_fields[m_count++] = std::wstring_view(first, std::size_t(last - first));
        if (separator == end || m_count == kKept)
            return;
        begin = separator + 1;
    }
}

} // namespace mv72
