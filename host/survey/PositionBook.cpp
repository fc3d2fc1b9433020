#include "survey/PositionBook.h"

#include "survey/Degrees.h"

#include <algorithm>
#include <cmath>

namespace mv72::host::survey {

double SecondsBetween(double degrees) {
    double turned = std::fmod(degrees, 360.0);
    if (turned <= -180.0)
        turned += 360.0;
    else if (turned > 180.0)
        turned -= 360.0;
    return turned * 3600.0;
}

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
    pair.distance = std::hypot(pair.dx, pair.dy);
    const double toFirst = std::hypot(first.place.x - from.x, first.place.y - from.y);
    const double toSecond = std::hypot(second.place.x - from.x, second.place.y - from.y);
    // A station standing on the first place sees no direction to it.
    if (toFirst > 1e-6 && toSecond > 1e-6) {
        pair.distanceDifference = toSecond - toFirst;
        pair.directionDifference =
            SecondsBetween(Atan2Degrees(second.place.y - from.y, second.place.x - from.x) -
                           Atan2Degrees(first.place.y - from.y, first.place.x - from.x));
    }
    pair.marked = pair.distance > tolerances.horizontal ||
                  (pair.dz && std::fabs(*pair.dz) > tolerances.vertical);
    return pair;
}

void PositionBook::Clear() {
    m_names.clear();
    m_stations.clear();
}

std::uint32_t PositionBook::AddStation(const std::string& name) {
    m_stations.push_back(name);
    return std::uint32_t(m_stations.size() - 1);
}

void PositionBook::Add(const std::string& name, const Stored& stored) {
    const auto [at, added] = m_names.try_emplace(name);
    if (added) {
        at->second.first = stored;
        at->second.order = std::uint32_t(m_names.size() - 1);
    } else {
        at->second.more.push_back(stored);
    }
}

void PositionBook::Given(const std::string& name, int line, std::uint32_t station,
                         const Position& place) {
    Add(name, Stored{place, place.x, place.y, line, station, true});
}

void PositionBook::Computed(const std::string& name, int line, std::uint32_t station,
                            const Position& place, const Position& from) {
    Add(name, Stored{place, from.x, from.y, line, station, false});
}

const Position* PositionBook::Given(const std::string& name) const {
    const auto at = m_names.find(name);
    if (at == m_names.end())
        return nullptr;
    const Position* last = at->second.first.given ? &at->second.first.place : nullptr;
    for (const Stored& stored : at->second.more)
        if (stored.given)
            last = &stored.place;
    return last;
}

Source PositionBook::SourceOf(const Stored& stored) const {
    Source source;
    source.origin = stored.given ? Source::Origin::Given : Source::Origin::Computed;
    source.line = stored.line;
    source.station = stored.station < m_stations.size() ? m_stations[stored.station] : "";
    source.place = stored.place;
    return source;
}

std::optional<PositionBook::Found> PositionBook::ComputedFrom(const std::string& name,
                                                              std::uint32_t station) const {
    const auto at = m_names.find(name);
    if (at == m_names.end())
        return std::nullopt;
    const Stored* last = nullptr;
    const auto consider = [&](const Stored& stored) {
        if (!stored.given && stored.station == station)
            last = &stored;
    };
    consider(at->second.first);
    for (const Stored& stored : at->second.more)
        consider(stored);
    if (!last)
        return std::nullopt;
    return Found{SourceOf(*last), Position{last->fromX, last->fromY, {}}};
}

std::optional<Source> PositionBook::FirstGiven(const std::string& name) const {
    const auto at = m_names.find(name);
    if (at == m_names.end())
        return std::nullopt;
    if (at->second.first.given)
        return SourceOf(at->second.first);
    for (const Stored& stored : at->second.more)
        if (stored.given)
            return SourceOf(stored);
    return std::nullopt;
}

std::optional<std::pair<std::string, PositionBook::Found>>
PositionBook::FirstComputedWithGiven(std::uint32_t station,
                                     const std::function<bool(const std::string&)>& allowed) const {
    std::optional<std::pair<std::string, Found>> best;
    for (const auto& [name, named] : m_names) {
        const Stored* computed = nullptr;
        bool given = named.first.given;
        const auto consider = [&](const Stored& stored) {
            given = given || stored.given;
            if (!stored.given && stored.station == station &&
                (!computed || stored.line < computed->line))
                computed = &stored;
        };
        consider(named.first);
        for (const Stored& stored : named.more)
            consider(stored);
        if (!computed || !given || !allowed(name))
            continue;
        if (!best || computed->line < best->second.source.line)
            best.emplace(
                name, Found{SourceOf(*computed), Position{computed->fromX, computed->fromY, {}}});
    }
    return best;
}

std::vector<Pair> PositionBook::Pairs(const Tolerances& tolerances) const {
    std::vector<const std::pair<const std::string, Named>*> repeated;
    for (const auto& named : m_names)
        if (!named.second.more.empty())
            repeated.push_back(&named);
    // Hash order is no order: the names in the order they came.
    std::sort(repeated.begin(), repeated.end(),
              [](const auto* a, const auto* b) { return a->second.order < b->second.order; });
    std::vector<Pair> pairs;
    for (const auto* named : repeated) {
        const Named& all = named->second;
        const Stored* reference = all.first.given ? &all.first : nullptr;
        for (const Stored& stored : all.more)
            if (!reference && stored.given)
                reference = &stored;
        if (!reference)
            reference = &all.first; // the first computed
        const auto compare = [&](const Stored& stored) {
            if (&stored == reference || stored.given)
                return;
            pairs.push_back(Compare(named->first, SourceOf(*reference), SourceOf(stored),
                                    Position{stored.fromX, stored.fromY, {}}, tolerances));
        };
        compare(all.first);
        for (const Stored& stored : all.more)
            compare(stored);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.second.line < b.second.line; });
    return pairs;
}

} // namespace mv72::host::survey
