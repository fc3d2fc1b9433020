// A field book's date (yyyymmdd, as the host receives it) as an ISO 8601 date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mv72::host::points {

// "20240614" -> "2024-06-14"; nothing for what is no date of that form (20240230).
std::optional<std::string> IsoDate(std::string_view yyyymmdd);

} // namespace mv72::host::points
