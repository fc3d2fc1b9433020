// The date and time a dated document carries.
#pragma once

#include <string>

namespace mv72::host {

// yyyy-mm-dd and hh:mm:ss, UTC.
struct DocumentStamp {
    std::string date;
    std::string time;
};

// From SOURCE_DATE_EPOCH when it is set (whole seconds since 1970, so that a run can be
// reproduced byte for byte), else now; false when it is set but is no such number.
bool StampFromEnvironment(DocumentStamp& stamp);

} // namespace mv72::host
