// Every position each point of a field book has, by name, for the checks at the file's end:
// the places given (station records with X and Y, coordinate observations) and those computed
// from observations.
//
// Memory: every position 48 bytes; every distinct name 16 bytes, its UTF-8 bytes and two to four
// slots of 8 bytes in the hash table: at most about 110 bytes for a point seen once under a name
// of 6 Cyrillic letters, held in chunks, with nothing allocated per name. Each station of the
// file adds its name and place.
#pragma once

#include "survey/Checks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host::survey {

class PositionBook {
public:
    void Clear();
    // Stations are named by an index into the file's list of setups.
    std::uint32_t AddStation(const std::string& name);

    void Given(std::string_view name, int line, std::uint32_t station, const Position& place);
    // `from`: where the observing station stood, as used.
    void Computed(std::string_view name, int line, std::uint32_t station, const Position& place,
                  const Position& from);

    // The last place given for the name so far: what a backsight to it goes by.
    std::optional<Position> Given(std::string_view name) const;
    struct Found {
        Source source;
        Position from;
    };
    // The last place computed for the name from that setup.
    std::optional<Found> ComputedFrom(std::string_view name, std::uint32_t station) const;
    // The first place given for the name, wherever in the file.
    std::optional<Source> FirstGiven(std::string_view name) const;
    // The first point computed from that setup that has a place given in the file, among the
    // names `allowed` lets through: its name and computed source.
    std::optional<std::pair<std::string, Found>>
    FirstComputedWithGiven(std::uint32_t station,
                           const std::function<bool(std::string_view)>& allowed) const;

    // Each pair to compare: the given place against each computed one, or where none is given,
    // the first computed against each later one; in the order of the second's line.
    std::vector<Pair> Pairs(const Tolerances& tolerances) const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // A growing array in chunks of a fixed size: growing never copies what is there, nor holds
    // two copies of it, as a vector's doubling would.
    template <class T> class Chunked {
    public:
        static constexpr std::uint32_t kShift = 14; // 16,384 elements a chunk
        T& operator[](std::uint32_t i) { return m_chunks[i >> kShift][i & kMask]; }
        const T& operator[](std::uint32_t i) const { return m_chunks[i >> kShift][i & kMask]; }
        std::uint32_t size() const { return m_size; }
        void push_back(const T& value) {
            if ((m_size & kMask) == 0 && (m_size >> kShift) == m_chunks.size())
                m_chunks.emplace_back(new T[std::size_t(1) << kShift]);
            (*this)[m_size++] = value;
        }
        void clear() {
            m_chunks.clear();
            m_size = 0;
        }

    private:
        static constexpr std::uint32_t kMask = (1u << kShift) - 1;
        std::vector<std::unique_ptr<T[]>> m_chunks;
        std::uint32_t m_size = 0;
    };

    // Plain data, which a chunk leaves unwritten until it is used.
    struct Stored {
        double x, y, z; // z NaN: none
        std::int32_t line;
        std::uint32_t station;
        std::uint32_t name; // in m_names
        std::uint32_t next; // the name's next position, or kNone
        bool given;
    };
    struct Named {
        std::uint32_t offset, length; // in m_text
        std::uint32_t first, last;    // its positions
    };
    struct StationEntry {
        std::string name;
        Position place;                           // where it stood, as its points were computed
        std::uint32_t begin = kNone, end = kNone; // its positions in m_positions
    };

    void Add(std::string_view name, Stored stored);
    std::uint32_t Find(std::string_view name) const; // kNone when not there
    // Where the name's slot is, or the empty one it would take.
    std::size_t Probe(std::string_view name, std::uint32_t hash) const;
    std::string_view NameOf(std::uint32_t name) const;
    Source SourceOf(const Stored& stored) const;
    Position PlaceOf(const Stored& stored) const;
    Position FromOf(const Stored& stored) const;
    void Grow();
    static void Place(std::vector<std::uint64_t>& slots, std::uint32_t hash, std::uint32_t index);

    Chunked<Stored> m_positions;
    Chunked<Named> m_names; // in the order they came
    std::string m_text;     // the names, one after another
    // Open addressing: a name's hash in the high half, its index in m_names in the low one,
    // so that a probe past another name reads nothing else.
    std::vector<std::uint64_t> m_slots;
    std::vector<StationEntry> m_stations;
};

// Second minus first, seen from `from` (the second's station) and on the plane.
Pair Compare(std::string name, const Source& first, const Source& second, const Position& from,
             const Tolerances& tolerances);

} // namespace mv72::host::survey
