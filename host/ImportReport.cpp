#include "ImportReport.h"

#include <algorithm>

namespace mv72::host {

int FileReport::Stations() const {
    return int(
        std::count_if(records.begin(), records.end(), [](const Record& r) { return r.station; }));
}

const char* ReadAsName(ReadAs readAs) {
    switch (readAs) {
    case ReadAs::Metres:
        return "m";
    case ReadAs::Millimetres:
        return "mm";
    case ReadAs::Degrees:
        return "deg";
    case ReadAs::Dms:
        return "dms";
    case ReadAs::Gon:
        return "gon";
    case ReadAs::Unknown:
        break;
    }
    return "unknown";
}

const char* StatusName(FileStatus status) {
    switch (status) {
    case FileStatus::Imported:
        return "imported";
    case FileStatus::CannotOpen:
        return "cannot-open";
    case FileStatus::UnknownFormat:
        return "unknown-format";
    }
    return "unknown";
}

} // namespace mv72::host
