// What the survey computation takes and gives back: a field book's stations and sightings as
// they stream by, the points computed from them and why a station computes none. How a point is
// placed is with the computation, in survey/Solver.h.
//
// X is the northing and Y the easting, as in the field book's own coordinates; azimuths run
// clockwise from north, in decimal degrees, as do the horizontal circle readings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mv72::host::survey {

// How the field book's vertical angles are read: from the zenith (90 is level) or as
// elevation angles above the horizon (0 is level).
enum class VerticalAngles { Zenith, Elevation };

// A vertical angle of the field book, in degrees, as the zenith angle it is read as.
inline double ZenithAngle(VerticalAngles vertical, double angle) {
    return vertical == VerticalAngles::Zenith ? angle : 90.0 - angle;
}

struct Position {
    double x = 0, y = 0;
    std::optional<double> z;
};

struct Station {
    int line = 0; // 1-based, named in warnings
    std::string name;
    std::optional<double> x, y, z, instrumentHeight;
    std::optional<double> azimuth; // where the horizontal circle reads zero
};

// The solver reads it during the call only: its name is not copied.
struct Sighting {
    int line = 0;
    std::string_view name;
    std::optional<double> targetHeight, horizontalAngle, verticalAngle, slopeDistance,
        horizontalDistance, heightDifference;
    std::optional<double> x, y, z; // a coordinate observation: a known point from here on
};

// A point computed from a station's observation. Its names are not copied, for a large book has
// a point on nearly every line: they view the sighting's name and the solver's station, which
// hold until the solver's next call.
struct Computed {
    int line = 0; // the observation's
    std::string_view name;
    std::string_view station;
    Position point;
    Position from;                    // the station, for a sight line
    double horizontalDistance = 0;    // the one used
    std::optional<double> heightStep; // the point's height minus the station's
};

// Why a station's observations get no coordinates.
struct Warning {
    int line = 0; // the station's
    std::string station;
    std::string text;
};

} // namespace mv72::host::survey
