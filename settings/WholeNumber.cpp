#include "settings/WholeNumber.h"

#include <climits>

namespace mv72 {

std::optional<int> ParseWholeNumber(std::wstring_view text) {
    const bool negative = !text.empty() && text.front() == L'-';
    if (!text.empty() && (negative || text.front() == L'+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // The magnitude may reach INT_MAX + 1, the most negative int.
    const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
    long long magnitude = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - L'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return int(negative ? -magnitude : magnitude);
}

std::wstring FormatWholeNumber(int value) {
    return std::to_wstring(value);
}

} // namespace mv72
