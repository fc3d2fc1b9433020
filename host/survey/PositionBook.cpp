/*
 * Keeps every position a file gives each point name, given or computed, and works out which to
 * compare. Names are kept once in a single text buffer and found through an open-addressed hash
 * table of 64-bit slots, each holding the name's hash above its index. Each name chains its
 * positions in the order added, through their next fields. Each station records the range of
 * position indices added for it. Given and Computed add positions, the lookups walk a name's chain
 * or a station's range, and Pairs matches positions that Compare then measures.
 */
#include "survey/PositionBook.h"

#include "survey/Degrees.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mv72::host::survey {

// from is where the station that computed the second position stood. For example, 2 cm apart
// horizontally but 6 cm in height is marked at the default tolerances by height alone.
Pair Compare(std::string name, const Source& first, const Source& second, const Position& from,
             const Tolerances& tolerances) {
    Pair pair;
    pair.name = std::move(name);
    pair.first = first;
    pair.second = second;
    pair.dx = second.place.x - first.place.x;
    pair.dy = second.place.y - first.place.y;
    if (first.place.z && second.place.z)
        pair.dz = *second.place.z - *first.place.z;
    pair.distance = Length(pair.dx, pair.dy);
    const double toFirst = Length(first.place.x - from.x, first.place.y - from.y);
    const double toSecond = Length(second.place.x - from.x, second.place.y - from.y);
    // A station standing on the first place sees no direction to it.
    if (toFirst > 1e-6 && toSecond > 1e-6) {
        pair.distanceDifference = toSecond - toFirst;
        pair.directionDifference =
            SecondsBetween(Atan2Degrees(second.place.y - from.y, second.place.x - from.x) -
                           Atan2Degrees(first.place.y - from.y, first.place.x - from.x));
    }
    // Without both heights, only the horizontal distance can mark the pair.
    pair.marked = pair.distance > tolerances.horizontal ||
                  (pair.dz && std::fabs(*pair.dz) > tolerances.vertical);
    return pair;
}

namespace {

// NaN stands for a missing height in Stored; PlaceOf turns it back into no z, so a NaN height
// given in reads back as none.
constexpr double kNoHeight = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t kEmptySlot = ~std::uint64_t(0);

std::uint32_t HashOf(std::string_view name) {
    // FNV-1a: short names, few bytes each.
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}

} // namespace

// With the slot table emptied, Find answers kNone, and the next Add grows it back to 4096 slots.
void PositionBook::Clear() {
    m_positions.clear();
    m_names.clear();
    m_text.clear();
    m_slots.clear();
    m_stations.clear();
}

// begin and end stay kNone until Add stores a position for this station; the returned index is
// what Given and Computed take as station.
std::uint32_t PositionBook::AddStation(const std::string& name) {
    m_stations.push_back(StationEntry{name, {}, kNone, kNone});
    return std::uint32_t(m_stations.size() - 1);
}

// A view into m_text, valid only until the next Add appends to it.
std::string_view PositionBook::NameOf(std::uint32_t name) const {
    const Named& named = m_names[name];
    return std::string_view(m_text).substr(named.offset, named.length);
}

// Linear probing from the hash masked to the table's power-of-two size; it stops at the slot
// holding the name or at the first empty one, and always stops because Add keeps at least half the
// slots empty. Comparing the stored hash first spares most string compares.
std::size_t PositionBook::Probe(std::string_view name, std::uint32_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = m_slots[at];
        if (slot == kEmptySlot ||
            (std::uint32_t(slot >> 32) == hash && NameOf(std::uint32_t(slot)) == name))
            return at;
    }
}

std::uint32_t PositionBook::Find(std::string_view name) const {
    // Without this, the mask of an empty table would wrap round.
    if (m_slots.empty())
        return kNone;
    const std::uint64_t slot = m_slots[Probe(name, HashOf(name))];
    return slot == kEmptySlot ? kNone : std::uint32_t(slot);
}

// Assumes the hash is absent and a free slot exists; only Grow calls it.
void PositionBook::Place(std::vector<std::uint64_t>& slots, std::uint32_t hash,
                         std::uint32_t index) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    while (slots[at] != kEmptySlot)
        at = (at + 1) & mask;
    slots[at] = std::uint64_t(hash) << 32 | index;
}

// Rehashes from each slot's stored hash without rereading names. For example, adding a name when
// 2048 exist tests (2048 + 1) × 2 = 4098 > 4096, so 4096 slots become 8192.
void PositionBook::Grow() {
    std::vector<std::uint64_t> slots(m_slots.empty() ? 4096 : m_slots.size() * 2, kEmptySlot);
    for (const std::uint64_t slot : m_slots)
        if (slot != kEmptySlot)
            Place(slots, std::uint32_t(slot >> 32), std::uint32_t(slot));
    m_slots.swap(slots);
}

void PositionBook::Add(std::string_view name, Stored stored) {
    // At most half the slots taken, so that probes stay short; grown before the one probe that
    // finds the name or the slot it takes.
    if ((m_names.size() + 1) * 2 > m_slots.size())
        Grow();
    const std::uint32_t hash = HashOf(name);
    std::uint64_t& slot = m_slots[Probe(name, hash)];
    std::uint32_t index;
    // A known name keeps its index; a new one gets its text appended and claims the empty slot
    // that Probe returned.
    if (slot != kEmptySlot) {
        index = std::uint32_t(slot);
    } else {
        index = m_names.size();
        m_names.push_back(
            Named{std::uint32_t(m_text.size()), std::uint32_t(name.size()), kNone, kNone});
        m_text.append(name);
        slot = std::uint64_t(hash) << 32 | index;
    }
    stored.name = index;
    const std::uint32_t position = std::uint32_t(m_positions.size());
    m_positions.push_back(stored);
    Named& named = m_names[index];
    // Links the new position to the end of the name's chain.
    if (named.last == kNone)
        named.first = position;
    else
        m_positions[named.last].next = position;
    named.last = position;
    // A station index out of range, kNone for one, records no range. end lies one past the newest
    // position, so the range can also span other stations' positions.
    if (stored.station < m_stations.size()) {
        StationEntry& station = m_stations[stored.station];
        if (station.begin == kNone)
            station.begin = position;
        station.end = position + 1;
    }
}

void PositionBook::Given(std::string_view name, int line, std::uint32_t station,
                         const Position& place) {
    Add(name, Stored{place.x, place.y, place.z.value_or(kNoHeight), line, station, 0, kNone, true});
}

void PositionBook::Computed(std::string_view name, int line, std::uint32_t station,
                            const Position& place, const Position& from) {
    // The station's place becomes the latest from passed in, which FromOf then reports for all of
    // its positions, earlier ones included.
    if (station < m_stations.size())
        m_stations[station].place = from;
    Add(name,
        Stored{place.x, place.y, place.z.value_or(kNoHeight), line, station, 0, kNone, false});
}

Position PositionBook::PlaceOf(const Stored& stored) const {
    Position place{stored.x, stored.y, {}};
    if (!std::isnan(stored.z))
        place.z = stored.z;
    return place;
}

Position PositionBook::FromOf(const Stored& stored) const {
    // Without a valid station, the position's own place is used, so Compare sees a zero distance
    // and leaves the differences empty.
    return stored.station < m_stations.size() ? m_stations[stored.station].place : PlaceOf(stored);
}

Source PositionBook::SourceOf(const Stored& stored) const {
    Source source;
    source.origin = stored.given ? Source::Origin::Given : Source::Origin::Computed;
    source.line = stored.line;
    if (stored.station < m_stations.size())
        source.station = m_stations[stored.station].name;
    source.place = PlaceOf(stored);
    return source;
}

// When a name is given twice, the later given position wins.
std::optional<Position> PositionBook::Given(std::string_view name) const {
    const std::uint32_t index = Find(name);
    if (index == kNone)
        return std::nullopt;
    std::optional<Position> last;
    for (std::uint32_t at = m_names[index].first; at != kNone; at = m_positions[at].next)
        if (m_positions[at].given)
            last = PlaceOf(m_positions[at]);
    return last;
}

std::optional<PositionBook::Found> PositionBook::ComputedFrom(std::string_view name,
                                                              std::uint32_t station) const {
    const std::uint32_t index = Find(name);
    if (index == kNone)
        return std::nullopt;
    const Stored* last = nullptr;
    // The last position computed from this station wins.
    for (std::uint32_t at = m_names[index].first; at != kNone; at = m_positions[at].next)
        if (!m_positions[at].given && m_positions[at].station == station)
            last = &m_positions[at];
    if (!last)
        return std::nullopt;
    return Found{SourceOf(*last), FromOf(*last)};
}

std::optional<Source> PositionBook::FirstGiven(std::string_view name) const {
    const std::uint32_t index = Find(name);
    if (index == kNone)
        return std::nullopt;
    for (std::uint32_t at = m_names[index].first; at != kNone; at = m_positions[at].next)
        if (m_positions[at].given)
            return SourceOf(m_positions[at]);
    return std::nullopt;
}

std::optional<std::pair<std::string, PositionBook::Found>>
PositionBook::FirstComputedWithGiven(std::uint32_t station,
                                     const std::function<bool(std::string_view)>& allowed) const {
    // Finds the first position in the station's range that was computed from it, passes allowed,
    // and whose name also has a given position anywhere; it returns that computed position.
    if (station >= m_stations.size() || m_stations[station].begin == kNone)
        return std::nullopt;
    // A setup's positions lie together, in the order of their lines.
    for (std::uint32_t at = m_stations[station].begin; at < m_stations[station].end; ++at) {
        const Stored& stored = m_positions[at];
        // The range can hold other stations' positions, hence the station test.
        if (stored.given || stored.station != station || !allowed(NameOf(stored.name)))
            continue;
        for (std::uint32_t other = m_names[stored.name].first; other != kNone;
             other = m_positions[other].next)
            if (m_positions[other].given)
                return std::pair{std::string(NameOf(stored.name)),
                                 Found{SourceOf(stored), FromOf(stored)}};
    }
    return std::nullopt;
}

std::vector<Pair> PositionBook::Pairs(const Tolerances& tolerances) const {
    // Which positions pair up, then sorted by the second's line: a few bytes each to move,
    // where a pair holds three names.
    struct Match {
        int line;
        std::uint32_t reference, second;
    };
    std::vector<Match> matches;
    for (std::uint32_t index = 0; index < m_names.size(); ++index) {
        const Named& named = m_names[index];
        if (named.first == named.last)
            continue; // one position: nothing to compare
        std::uint32_t reference = kNone;
        for (std::uint32_t at = named.first; at != kNone && reference == kNone;
             at = m_positions[at].next)
            if (m_positions[at].given)
                reference = at;
        // With no given position, the chain's head is computed, and it becomes the reference.
        if (reference == kNone)
            reference = named.first; // the first computed
        for (std::uint32_t at = named.first; at != kNone; at = m_positions[at].next)
            if (at != reference && !m_positions[at].given)
                matches.push_back(Match{m_positions[at].line, reference, at});
    }
    // Stable, so pairs on the same line keep the order in which their names were first added.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.line < b.line; });
    std::vector<Pair> pairs;
    pairs.reserve(matches.size());
    for (const Match& match : matches) {
        const Stored& second = m_positions[match.second];
        pairs.push_back(Compare(std::string(NameOf(second.name)),
                                SourceOf(m_positions[match.reference]), SourceOf(second),
                                FromOf(second), tolerances));
    }
    return pairs;
}

} // namespace mv72::host::survey
