// A point as the drawing and exchange writers take it: a station, a point the field book gave
// coordinates for (measured), or one computed from a station's observation.
#pragma once

#include "survey/Survey.h"

#include <optional>
#include <string>

namespace mv72::host::points {

using survey::Position; // x northing, y easting, z elevation

enum class Kind { Station, Measured, Computed };

struct Point {
    int line = 0; // 1-based, of its record
    std::string name;
    Kind kind = Kind::Measured;
    Position place;
    // The station it belongs to (its own name on a station), and that station's place where a
    // sight line from it can be drawn.
    std::string station;
    std::optional<Position> sightFrom;
    std::optional<std::string> code, note, date; // date as the field book gives it: yyyymmdd
    // A station without X and Y placed by a traverse: its place is computed, not given.
    bool carried = false;
    // Its place (and its sight line's start) transformed to another system (--to-crs): the
    // northing and easting, or the latitude and longitude, are computed; the height is the
    // book's.
    bool transformed = false;

    // Whether its place is computed (written with the computed values' decimals).
    bool IsComputed() const { return kind == Kind::Computed || carried; }
};

} // namespace mv72::host::points
