// Coordinates of the points a total station observed, computed while a field book streams by.
//
// X is the northing and Y the easting, as in the field book's own coordinates; azimuths run
// clockwise from north, in decimal degrees, as do the horizontal circle readings.
//
// A station is oriented by its azimuth (the direction in which its horizontal circle reads
// zero), or else by a backsight: its first observation with a horizontal angle, when that goes
// to a point whose coordinates the file has already given (an earlier station, or a coordinate
// observation), orients the circle as azimuth(station -> point) - reading. The azimuth wins
// when both are there. A station that is not oriented, or has no X and Y, computes nothing,
// and its first observation that needed it brings one warning saying why.
//
// Stations that form a chain (each observed from the one before and backsighting it first)
// are a traverse: each takes the place the one before computed for it, and its orientation
// from its backsight to that place, whether or not its record has X and Y (survey/Solver.h).
//
// A point lies at the horizontal distance (the recorded one, else slope distance x sin(zenith))
// along azimuth orientation + reading. Its height is Z(station) + instrument height + dh -
// target height, dh being the recorded height difference or slope distance x cos(zenith); a
// missing instrument or target height counts as 0, a station without Z gives no heights. No
// correction for the earth's curvature or refraction is made. The backsight itself is computed
// too, as a check on it; a point seen from two stations gives two results, nothing is averaged.
#pragma once

#include <optional>
#include <string>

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

struct Sighting {
    int line = 0;
    std::string name;
    std::optional<double> targetHeight, horizontalAngle, verticalAngle, slopeDistance,
        horizontalDistance, heightDifference;
    std::optional<double> x, y, z; // a coordinate observation: a known point from here on
};

// A point computed from a station's observation.
struct Computed {
    int line = 0; // the observation's
    std::string name;
    std::string station;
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
