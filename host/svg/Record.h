// A point as the plan keeps it in the scratch stream until it is drawn: what the drawing needs,
// no more.
#pragma once

#include "points/Scratch.h"

#include <cstdint>
#include <string>

namespace mv72::host::svg {

struct Record {
    // Marked: a point's two positions beyond the tolerances, the second at (e, n), the first
    // at (fromE, fromN).
    enum Kind : std::uint8_t { Station, Measured, Computed, Marked };
    Kind kind = Measured;
    double e = 0, n = 0; // easting, northing
    bool sight = false;  // a sight line from (fromE, fromN)
    double fromE = 0, fromN = 0;
    std::string name;

    void WriteTo(points::Scratch& scratch) const;
    // False at the end of what was written. Without `withName` the name is passed over and
    // left empty: most of the plan's passes draw no names.
    bool ReadFrom(points::Scratch& scratch, bool withName = true);
};

} // namespace mv72::host::svg
