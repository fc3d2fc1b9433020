// Every position each point of a field book has, by name, for the checks at the file's end:
// the places given (station records with X and Y, coordinate observations) and those computed
// from observations.
//
// Memory: per distinct name, a hash table entry with the name and its first position (about
// 150 bytes, plus the name's length past 15 bytes); each further position of a name 56 bytes.
// Nothing else grows with the file.
#pragma once

#include "survey/Checks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mv72::host::survey {

class PositionBook {
public:
    // Stations are named by an index into the file's list of setups.
    void Clear();
    std::uint32_t AddStation(const std::string& name);

    void Given(const std::string& name, int line, std::uint32_t station, const Position& place);
    // `from`: where the observing station stood, as used.
    void Computed(const std::string& name, int line, std::uint32_t station, const Position& place,
                  const Position& from);

    // The last place given for the name so far: what a backsight to it goes by.
    const Position* Given(const std::string& name) const;
    struct Found {
        Source source;
        Position from;
    };
    // The last place computed for the name from that setup.
    std::optional<Found> ComputedFrom(const std::string& name, std::uint32_t station) const;
    // The first place given for the name, wherever in the file.
    std::optional<Source> FirstGiven(const std::string& name) const;
    // The first point (by line) computed from that setup that has a place given in the file,
    // among the names `allowed` lets through: its name and computed source.
    std::optional<std::pair<std::string, Found>>
    FirstComputedWithGiven(std::uint32_t station,
                           const std::function<bool(const std::string&)>& allowed) const;

    // Each pair to compare: the given place against each computed one, or where none is given,
    // the first computed against each later one; in the order of the second's line.
    std::vector<Pair> Pairs(const Tolerances& tolerances) const;

private:
    struct Stored {
        Position place;
        double fromX = 0, fromY = 0;
        int line = 0;
        std::uint32_t station = 0;
        bool given = false;
    };
    struct Named {
        Stored first;
        std::vector<Stored> more;
        std::uint32_t order = 0; // of first appearance
    };

    Source SourceOf(const Stored& stored) const;
    void Add(const std::string& name, const Stored& stored);

    std::unordered_map<std::string, Named> m_names;
    std::vector<std::string> m_stations;
};

// Second minus first, seen from the second's station and on the plane.
Pair Compare(std::string name, const Source& first, const Source& second, const Position& from,
             const Tolerances& tolerances);

// An angle in degrees as seconds in (-648000, 648000].
double SecondsBetween(double degrees);

} // namespace mv72::host::survey
