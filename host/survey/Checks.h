// What tells a surveyor whether a field book's survey holds together: each pair of positions of
// one point that can be compared, the traverses its stations form with their misclosure, and
// the stations that could be oriented two ways. Nothing here is adjusted: positions are on the
// plane of the book's coordinates, as measured.
//
// X is the northing and Y the easting; differences are always the second position minus the
// first; angles are in seconds of arc.
#pragma once

#include "survey/Survey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mv72::host::survey {

// Where a surveyor would look twice. Defaults a surveyor would recognise for a detail survey:
// 5 cm between two positions of a point, a traverse closing to 1:2000, an angular misclosure
// within 1' times the root of the number of legs.
struct Tolerances {
    double horizontal = 0.05; // m, between two positions of a point (--tolerance H[,V])
    double vertical = 0.05;   // m, between their heights
    double ratio = 2000;      // a traverse closes to at least 1:ratio (--ratio)
    double angle = 60;        // seconds: fβ within angle·√n (--angle-tolerance)
};

// One position of a point, and where it comes from.
struct Source {
    // Given: a station record with X and Y, or a coordinate observation. Computed: from a
    // station's angles and distance.
    enum class Origin { Given, Computed };
    Origin origin = Origin::Given;
    int line = 0;        // of the record that gave it or the observation it is computed from
    std::string station; // the observing station (a station's own name on its record)
    Position place;
};

// Two positions of one point: the given one against a computed one, or, where the book gives
// none, the first computed one against a later one.
struct Pair {
    std::string name;
    Source first, second;
    double dx = 0, dy = 0;    // second - first
    std::optional<double> dz; // where both have a height
    double distance = 0;      // horizontal, between the two
    // Seen from the station that computed the second: its horizontal distance to the second
    // minus that to the first, and the direction to the second minus that to the first. They
    // tell a distance blunder from an angle blunder. None where the station stands on the
    // first position.
    std::optional<double> distanceDifference;  // m
    std::optional<double> directionDifference; // seconds, in (-648000, 648000]
    bool marked = false;                       // beyond the horizontal or vertical tolerance
};

// A station that could be oriented two ways: by the azimuth in its record and by a backsight to
// a known point, or by two backsights to known points. The second way minus the first.
struct OrientationCheck {
    enum class Kind { AzimuthAndBacksight, TwoBacksights };
    Kind kind = Kind::AzimuthAndBacksight;
    std::string station;
    int line = 0;          // the station's
    std::string backsight; // the backsight that gives the other orientation
    int backsightLine = 0; // its observation's
    double angle = 0;      // seconds
    double distance = 0;   // m, from the station to that backsight
    double offset = 0;     // m: the angle's offset at that distance
    bool marked = false;   // the offset beyond the horizontal tolerance
};

// A leg of a traverse, from one station to the next (or to the closing point): the foresight's
// horizontal distance and height difference, and where the next station looked back, the
// backsight's, turned to run the same way.
struct Leg {
    std::string from, to;
    int foreLine = 0;
    double foreDistance = 0;
    std::optional<double> foreHeight; // height of `to` minus height of `from`
    std::optional<int> backLine;
    std::optional<double> backDistance;
    std::optional<double> backHeight; // also `to` minus `from`
};

// A chain of stations, each observed from the one before and oriented by a backsight to it, its
// coordinates carried from its first station by the observations alone.
struct Traverse {
    struct Station {
        std::string name;
        int line = 0;
        Position carried;                 // where the chain puts it (the first: its given place)
        std::optional<Position> recorded; // the X and Y (and Z) of its record
    };
    std::vector<Station> stations;
    std::vector<Leg> legs; // the closing leg last, where there is one

    // Where the chain closes: a point with given coordinates that its last station observed,
    // or its first station again (a loop).
    struct Closure {
        std::string point;
        int line = 0;      // of the observation from the last station
        int givenLine = 0; // of the record that gave its coordinates
        bool loop = false;
        int legs = 0;      // n
        double length = 0; // [S], the closing leg included
        double fx = 0, fy = 0;
        std::optional<double> fh;
        double fs = 0;
        std::optional<std::uint64_t> ratio; // N of 1:N, [S]/fs rounded down; none when fs = 0
        // Where the last station has given coordinates and sights a second point the book gave:
        // that sight's azimuth carried through the chain's angles minus its azimuth from the
        // given coordinates, and the tolerance angle·√n.
        std::optional<double> angular;
        std::optional<std::string> direction; // the point that sight goes to
        std::optional<double> angularLimit;
        bool ratioMarked = false, angularMarked = false;
    };
    std::optional<Closure> closure; // none for an open chain
    bool Marked() const { return closure && (closure->ratioMarked || closure->angularMarked); }
};

} // namespace mv72::host::survey
