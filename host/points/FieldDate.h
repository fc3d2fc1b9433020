// A field book's date (yyyymmdd, as the host receives it) as an ISO 8601 date. Every document
// that writes a date writes it through ShownDate, so that all of them agree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mv72::host::points {

// "20240614" -> "2024-06-14"; nothing for what is no date of that form (20240230).
std::optional<std::string> IsoDate(std::string_view yyyymmdd);

// The date as the documents write it: "2024-06-14" for a date of the form yyyymmdd, anything
// else as the field book gave it (a reader still sees what was written, and nothing is made up).
std::string ShownDate(std::string_view date);
std::wstring ShownDate(std::wstring_view date);

} // namespace mv72::host::points
