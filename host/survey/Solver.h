// The computation of a field book's points as it streams by, with the traverses its stations
// form and, at the file's end, its checks (survey/Checks.h).
//
// A station is oriented by its azimuth (the direction in which its horizontal circle reads
// zero), or else by a backsight: its first observation with a horizontal angle, when that goes
// to a point whose coordinates the file has already given (an earlier station, or a coordinate
// observation), orients the circle as azimuth(station -> point) - reading. The azimuth wins
// when both are there. A station that is not oriented, or has no X and Y, computes nothing,
// and its first observation that needed it brings one warning saying why.
//
// A point lies at the horizontal distance (the recorded one, else slope distance x sin(zenith))
// along azimuth orientation + reading. Its height is Z(station) + instrument height + dh -
// target height, dh being the recorded height difference or slope distance x cos(zenith); a
// missing instrument or target height counts as 0, a station without Z gives no heights. No
// correction for the earth's curvature or refraction is made. The backsight itself is computed
// too, as a check on it; a point seen from two stations gives two results, nothing is averaged.
//
// A traverse: a station whose first observation with a horizontal angle goes back to the
// station before it, which observed it, continues that station's chain. It takes the place the
// station before computed for it (its height too, where there is one, else its record's), and
// its orientation from that backsight to the place the station before took: coordinates carried
// from the chain's first station by the observations alone. Its record's X and Y are then a
// given place to check the carried one against, not used; a station without them is placed all
// the same. The chain closes on the first point its last station observed whose place the file
// gives (not one of the chain's stations, but its first one again in a loop).
//
// Memory: the file's positions (survey/PositionBook.h) and, per station of a chain, its name,
// places and legs.
#pragma once

#include "survey/Checks.h"
#include "survey/PositionBook.h"
#include "survey/Survey.h"

#include <optional>
#include <string>
#include <vector>

namespace mv72::host::survey {

struct Outcome {
    // Written out (not "= default"), so that an outcome begins as three empty optionals: the
    // compiler's own default clears all of its 350 bytes, on every observation.
    Outcome() {}

    std::optional<Computed> point;
    // A station without X and Y placed by the traverse, on its backsight: its place, with the
    // station's line and name.
    std::optional<Computed> station;
    std::optional<Warning> warning; // once per station, on its first observation that needed it
};

// What a file's checks found, at its end.
struct FileChecks {
    std::vector<Traverse> traverses;
    std::vector<OrientationCheck> orientations;
    std::vector<Pair> pairs;
};

class Solver {
public:
    explicit Solver(VerticalAngles vertical = VerticalAngles::Zenith, Tolerances tolerances = {})
        : m_vertical(vertical), m_tolerances(tolerances) {}

    // Forgets the file before: each field book stands alone.
    void BeginFile();
    void Station(const survey::Station& station);
    Outcome Observation(const Sighting& sighting);
    // The file's checks; its positions are forgotten then.
    FileChecks EndFile();

private:
    // The station before, as the next one may continue its chain.
    struct Before {
        std::string name;
        int line = 0;
        std::uint32_t index = 0;
        Position place;
        std::optional<Position> recorded;
    };
    struct Setup {
        survey::Station record;
        std::uint32_t index = 0;           // in the file's position book
        std::optional<Position> place;     // as used: its record's, or carried
        std::optional<double> orientation; // the azimuth of the circle's zero
        bool decided = false;              // oriented, or known that it cannot be
        std::string reason;                // why it is not oriented
        bool warned = false;
        int readings = 0; // observations with a horizontal angle so far
        std::optional<Before> before;
        std::optional<PositionBook::Found> carried; // the place the station before computed
        bool chained = false;
        std::string backsight; // the known point that oriented it, outside a chain
    };

    // Orients the station on its first observation with a horizontal angle, when it can.
    void Decide(Setup& setup, const Sighting& sighting, Outcome& outcome);
    bool Chain(Setup& setup, const Sighting& sighting, Outcome& outcome);
    void CheckOrientation(Setup& setup, OrientationCheck::Kind kind, const Sighting& sighting,
                          const Position& known, double used, double other);
    void EndChain();
    void Close(Traverse& traverse, std::uint32_t last) const;
    // The horizontal distance and height difference an observation gives: those recorded, else
    // its slope distance's parts along the zenith angle, whose sine and cosine are worked out
    // once for both.
    struct Reduced {
        std::optional<double> horizontal, height;
    };
    Reduced Reduce(const Sighting& sighting) const;

    VerticalAngles m_vertical;
    Tolerances m_tolerances;
    PositionBook m_book;
    std::optional<Setup> m_setup;
    // The chain the current station may continue, and the last station's index in the book.
    std::optional<Traverse> m_chain;
    std::uint32_t m_chainLast = 0;
    std::vector<std::pair<Traverse, std::uint32_t>> m_chains; // ended, with their last station
    std::vector<OrientationCheck> m_orientations;
};

} // namespace mv72::host::survey
