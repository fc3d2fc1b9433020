/*
 * Turns eight ASCII digits into an ISO date only when they name a real calendar day. ShownDate
 * falls back to the text as given, and the wide form narrows the digits, runs them through the
 * narrow form and widens the result.
 */
#include "points/FieldDate.h"

#include <algorithm>
#include <utility>

namespace mv72::host::points {

std::optional<std::string> IsoDate(std::string_view date) {
    if (date.size() != 8 ||
        !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto number = [&date](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i)
            n = n * 10 + (date[i] - '0');
        return n;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not, so 19000229 is refused and
    // 20000229 accepted.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Year 0 is refused, so "00000101" gives nothing.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    // Filled in place: ten characters fit the string's own room, so no allocation.
    std::string iso(10, '-');
    // Year, month and day land at 0–3, 5–6 and 8–9; the '-' at 4 and 7 stay: "20240614" ->
    // "2024-06-14".
    date.copy(&iso[0], 4, 0);
    date.copy(&iso[5], 2, 4);
    date.copy(&iso[8], 2, 6);
    return iso;
}

std::string ShownDate(std::string_view date) {
    std::optional<std::string> iso = IsoDate(date);
    return iso ? std::move(*iso) : std::string(date);
}

std::wstring ShownDate(std::wstring_view date) {
    // Only eight ASCII digits can be a date; anything else is returned untouched.
    if (date.size() != 8 ||
        !std::all_of(date.begin(), date.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::wstring(date);
    // Every character is an ASCII digit here, so copying each one into a char keeps its value.
    const std::string digits(date.begin(), date.end());
    const std::string shown = ShownDate(std::string_view(digits));
    return std::wstring(shown.begin(), shown.end());
}

} // namespace mv72::host::points
