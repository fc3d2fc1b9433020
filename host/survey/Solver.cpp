/*
 * Works a field book's points out as its records stream by, and gathers the checks that only the
 * whole file can give. Station sets up the current setup and notes whether it may continue the
 * previous station's chain. Observation orients that setup on its first angled reading through
 * Decide, which tries Chain first, then places each point and records it in the position book for
 * later stations and checks. EndFile closes every chain against the first given point its last
 * station saw, collects the orientation checks and pairs, and then clears everything, as BeginFile
 * does.
 */
#include "survey/Solver.h"

#include "survey/Degrees.h"

#include <cmath>
#include <limits>

namespace mv72::host::survey {
namespace {

// The station index a coordinate observation is stored under when it comes before any station.
constexpr std::uint32_t kNoStation = std::numeric_limits<std::uint32_t>::max();
// Pi radians hold 180 × 3600 = 648000 arc seconds.
constexpr double kRadiansPerSecond = 3.14159265358979323846 / 648000.0;

// Degrees in [0, 360).
double Normalised(double degrees) {
    // fmod keeps the dividend's sign: -30 becomes -30 + 360 = 330, and 725 becomes 5.
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360.0 : turned;
}

double AzimuthBetween(const Position& from, const Position& to) {
    return Atan2Degrees(to.y - from.y, to.x - from.x);
}

double DistanceBetween(const Position& from, const Position& to) {
    return Length(to.x - from.x, to.y - from.y);
}

// Within a micrometre: a backsight there gives no direction.
bool SamePlace(const Position& a, const Position& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Squares are compared so no root is taken: 1e-12 square metres is a micrometre squared.
    return dx * dx + dy * dy < 1e-12;
}

std::optional<double> HeightBetween(const Position& from, const Position& to) {
    // A height is never assumed: either end lacking Z gives no difference, not one counted from 0.
    if (!from.z || !to.z)
        return std::nullopt;
    return *to.z - *from.z;
}

} // namespace

void Solver::BeginFile() {
    m_book.Clear();
    m_setup.reset();
    m_chain.reset();
    m_chains.clear();
    m_orientations.clear();
}

void Solver::Station(const survey::Station& station) {
    // The station before is kept only if it was both placed and oriented, for only then can its
    // computed points carry a place.
    std::optional<Before> before;
    if (m_setup && m_setup->orientation && m_setup->place) {
        const survey::Station& record = m_setup->record;
        before = Before{record.name, record.line, m_setup->index, *m_setup->place, {}};
        if (record.x && record.y)
            before->recorded = Position{*record.x, *record.y, record.z};
    }
    // Replacing the setup destroys the old record, which is why the fields `before` needs were
    // copied out first.
    m_setup.emplace(Setup{});
    Setup& setup = *m_setup;
    setup.record = station;
    setup.index = m_book.AddStation(station.name);
    if (station.x && station.y)
        m_book.Given(station.name, station.line, setup.index,
                     Position{*station.x, *station.y, station.z});
    // A chain is continued only if the station before computed a place for this station's name.
    // Decide still requires the first angled reading to go back to that station; otherwise the
    // open chain is ended now.
    if (before && (setup.carried = m_book.ComputedFrom(station.name, before->index)))
        setup.before = std::move(before);
    else
        EndChain();
}

Outcome Solver::Observation(const Sighting& sighting) {
    // One outcome, returned from every path, is built in the caller's place (a move of its
    // optionals costs more than the rest of a plain observation).
    Outcome outcome;
    if (sighting.x && sighting.y) {
        // Measured, not computed: from here on it can serve as a backsight.
        m_book.Given(sighting.name, sighting.line, m_setup ? m_setup->index : kNoStation,
                     Position{*sighting.x, *sighting.y, sighting.z});
        return outcome;
    }
    // Readings count only sightings with a horizontal angle, and only once a station exists.
    if (!m_setup || !sighting.horizontalAngle)
        return outcome;
    Setup& setup = *m_setup;
    ++setup.readings;
    if (!setup.decided) {
        Decide(setup, sighting, outcome);
    } else if (setup.readings == 2 && !setup.backsight.empty() &&
               sighting.name != setup.backsight) {
        // A second backsight to a known point orients the station a second way.
        const std::optional<Position> known = m_book.Given(sighting.name);
        if (known && !SamePlace(*setup.place, *known))
            CheckOrientation(
                setup, OrientationCheck::Kind::TwoBacksights, sighting, *known, *setup.orientation,
                Normalised(AzimuthBetween(*setup.place, *known) - *sighting.horizontalAngle));
    }

    if (!setup.orientation) {
        if (!setup.warned) {
            setup.warned = true;
            outcome.warning = Warning{setup.record.line, setup.record.name,
                                      "station \"" + setup.record.name + "\" is not oriented, " +
                                          setup.reason + ", so its points get no coordinates"};
        }
        return outcome;
    }
    const Reduced reduced = Reduce(sighting);
    const std::optional<double>& distance = reduced.horizontal;
    // With no horizontal distance, the reading still counts toward `readings` but places nothing.
    if (!distance)
        return outcome;
    const Position& at = *setup.place;
    // No normalising is needed here: orientation 350 and reading 20 give 370, whose sine and
    // cosine equal those of 10.
    const SineCosine azimuth = SinCosDegrees(*setup.orientation + *sighting.horizontalAngle);
    Computed& computed = outcome.point.emplace();
    computed.line = sighting.line;
    computed.name = sighting.name;
    computed.station = setup.record.name;
    computed.from = at;
    computed.point.x = at.x + *distance * azimuth.cos;
    computed.point.y = at.y + *distance * azimuth.sin;
    computed.horizontalDistance = *distance;
    const std::optional<double>& difference = reduced.height;
    if (difference) {
        const double instrument = setup.record.instrumentHeight.value_or(0);
        const double target = sighting.targetHeight.value_or(0);
        // The height step is kept even when the station has no Z, so a traverse leg can still
        // carry it.
        computed.heightStep = instrument + *difference - target;
        // Summed from the station's height in this order on every build.
        if (at.z)
            computed.point.z = *at.z + instrument + *difference - target;
    }
    // Storing the point lets the next station, named like it, take it as its carried place.
    m_book.Computed(sighting.name, sighting.line, setup.index, computed.point, at);
    // In a chain the first angled reading is the one that oriented the station back to the station
    // before. Its distance and its negated height step are that leg measured the other way.
    if (setup.chained && setup.readings == 1) {
        // The backsight of a traverse's station: its leg measured the other way.
        Leg& leg = m_chain->legs.back();
        leg.backLine = sighting.line;
        leg.backDistance = *distance;
        if (computed.heightStep)
            leg.backHeight = -*computed.heightStep;
    }
    return outcome;
}

void Solver::Decide(Setup& setup, const Sighting& sighting, Outcome& outcome) {
    // Marked decided first, so the station is never reconsidered, even when it cannot be oriented.
    setup.decided = true;
    // Chain declines when the carried place coincides with the station before; the station is then
    // oriented as any other.
    if (setup.before && sighting.name == setup.before->name && Chain(setup, sighting, outcome))
        return;
    EndChain();
    const survey::Station& record = setup.record;
    if (!record.x || !record.y) {
        setup.reason = "having no coordinates X and Y";
        return;
    }
    const Position place{*record.x, *record.y, record.z};
    setup.place = place;
    const std::optional<Position> known = m_book.Given(sighting.name);
    const bool usable = known && !SamePlace(place, *known);
    if (record.azimuth) {
        // The azimuth wins; a usable backsight is only checked against it.
        setup.orientation = Normalised(*record.azimuth);
        if (usable)
            CheckOrientation(setup, OrientationCheck::Kind::AzimuthAndBacksight, sighting, *known,
                             *setup.orientation,
                             Normalised(AzimuthBetween(place, *known) - *sighting.horizontalAngle));
        return;
    }
    const std::string first = "its first observation \"" + std::string(sighting.name) +
                              "\" (line " + std::to_string(sighting.line) + ")";
    if (!known) {
        setup.reason = "having no azimuth, and " + first +
                       " going to no point whose coordinates the file gave before";
        return;
    }
    if (!usable) {
        setup.reason = "having no azimuth, and " + first + " going to the station's own place";
        return;
    }
    // Station (0,0), known point (100,100): azimuth 45; a reading of 30 gives orientation 15.
    setup.orientation = Normalised(AzimuthBetween(place, *known) - *sighting.horizontalAngle);
    setup.backsight = sighting.name;
}

bool Solver::Chain(Setup& setup, const Sighting& sighting, Outcome& outcome) {
    const Before& before = *setup.before;
    // The carried place takes the record's Z only where the station before computed no height.
    Position place = setup.carried->source.place;
    if (!place.z)
        place.z = setup.record.z;
    if (SamePlace(place, before.place))
        return false;
    const survey::Station& record = setup.record;
    setup.place = place;
    setup.chained = true;
    setup.orientation = Normalised(AzimuthBetween(place, before.place) - *sighting.horizontalAngle);
    // Here the record's azimuth goes first and the carried orientation second, so the angle is
    // carried minus recorded.
    if (record.azimuth)
        CheckOrientation(setup, OrientationCheck::Kind::AzimuthAndBacksight, sighting, before.place,
                         Normalised(*record.azimuth), *setup.orientation);

    // A new chain starts, with the station before as its first, unless the open chain ended on
    // exactly that station.
    if (!m_chain || m_chainLast != before.index) {
        EndChain();
        m_chain.emplace();
        m_chain->stations.push_back({before.name, before.line, before.place, before.recorded});
    }
    Leg leg;
    leg.from = before.name;
    leg.to = record.name;
    leg.foreLine = setup.carried->source.line;
    leg.foreDistance = DistanceBetween(before.place, place);
    // The fore height uses the carried Z alone, so a Z taken from the record gives this leg no
    // height.
    leg.foreHeight = HeightBetween(before.place, setup.carried->source.place);
    m_chain->legs.push_back(std::move(leg));
    std::optional<Position> recorded;
    if (record.x && record.y)
        recorded = Position{*record.x, *record.y, record.z};
    m_chain->stations.push_back({record.name, record.line, place, recorded});
    m_chainLast = setup.index;

    // A station the file gave no X and Y is reported as a computed point, since only the traverse
    // placed it.
    if (!recorded) {
        Computed station;
        station.line = record.line;
        station.name = record.name;
        station.station = record.name;
        station.point = place;
        station.from = before.place;
        station.horizontalDistance = m_chain->legs.back().foreDistance;
        station.heightStep = m_chain->legs.back().foreHeight;
        outcome.station = std::move(station);
    }
    return true;
}

void Solver::CheckOrientation(Setup& setup, OrientationCheck::Kind kind, const Sighting& sighting,
                              const Position& known, double first, double second) {
    OrientationCheck check;
    check.kind = kind;
    check.station = setup.record.name;
    check.line = setup.record.line;
    check.backsight = sighting.name;
    check.backsightLine = sighting.line;
    check.angle = SecondsBetween(second - first);
    check.distance = DistanceBetween(*setup.place, known);
    // The angle in radians times the distance is the sideways offset at the backsight: 10 seconds
    // at 200 m is about 0.0097 m.
    check.offset = check.angle * kRadiansPerSecond * check.distance;
    check.marked = std::fabs(check.offset) > m_tolerances.horizontal;
    m_orientations.push_back(std::move(check));
}

void Solver::EndChain() {
    if (m_chain)
        m_chains.emplace_back(std::move(*m_chain), m_chainLast);
    m_chain.reset();
}

void Solver::Close(Traverse& traverse, std::uint32_t last) const {
    const std::string& first = traverse.stations.front().name;
    // Closing may be on the chain's first station, which makes a loop, or on any name outside the
    // chain.
    const auto found = m_book.FirstComputedWithGiven(last, [&](std::string_view name) {
        if (name == first)
            return true;
        for (const Traverse::Station& station : traverse.stations)
            if (station.name == name)
                return false;
        return true;
    });
    if (!found)
        return;
    const auto& [name, computed] = *found;
    // The filter above chose a name with a given place, which is why `given` is read without a
    // test.
    const std::optional<Source> given = m_book.FirstGiven(name);
    const Traverse::Station& end = traverse.stations.back();

    Leg closing;
    closing.from = end.name;
    closing.to = name;
    closing.foreLine = computed.source.line;
    closing.foreDistance = DistanceBetween(end.carried, computed.source.place);
    closing.foreHeight = HeightBetween(end.carried, computed.source.place);
    traverse.legs.push_back(std::move(closing));

    Traverse::Closure c;
    c.point = name;
    c.line = computed.source.line;
    c.givenLine = given->line;
    c.loop = name == first;
    // Counted after the closing leg is added, so every leg, the closing one included, enters the
    // length and the angular limit.
    c.legs = int(traverse.legs.size());
    for (const Leg& leg : traverse.legs)
        c.length += leg.foreDistance;
    c.fx = computed.source.place.x - given->place.x;
    c.fy = computed.source.place.y - given->place.y;
    c.fh = HeightBetween(given->place, computed.source.place);
    c.fs = Length(c.fx, c.fy);
    // 1200 m of legs with a 0.04 m misclosure gives a ratio of 30000. No ratio is given for a zero
    // misclosure, or for one too small for the ratio to fit in 64 bits.
    const double ratio = c.fs > 0 ? c.length / c.fs : 0;
    if (c.fs > 0 && ratio < 1e18)
        c.ratio = std::uint64_t(std::floor(ratio));
    c.ratioMarked = c.ratio && double(*c.ratio) < m_tolerances.ratio;
    // Ending on a known direction: the last station's given place, sighting a given point.
    if (end.recorded && !SamePlace(*end.recorded, given->place)) {
        c.angular = SecondsBetween(AzimuthBetween(end.carried, computed.source.place) -
                                   AzimuthBetween(*end.recorded, given->place));
        c.direction = name;
        // The limit grows with the square root of the leg count: 10 seconds a station and 4 legs
        // allow 20.
        c.angularLimit = m_tolerances.angle * std::sqrt(double(c.legs));
        c.angularMarked = std::fabs(*c.angular) > *c.angularLimit;
    }
    traverse.closure = std::move(c);
}

FileChecks Solver::EndFile() {
    // The chain still open is ended first, so it is closed like the rest.
    EndChain();
    FileChecks checks;
    for (auto& [traverse, last] : m_chains) {
        Close(traverse, last);
        checks.traverses.push_back(std::move(traverse));
    }
    checks.orientations = std::move(m_orientations);
    checks.pairs = m_book.Pairs(m_tolerances);
    // The orientations were moved out before this reset, and the pairs already read from the book.
    BeginFile();
    return checks;
}

Solver::Reduced Solver::Reduce(const Sighting& sighting) const {
    Reduced reduced{sighting.horizontalDistance, sighting.heightDifference};
    // Recorded values win; the slope distance fills only the missing ones, and only when a
    // vertical angle comes with it.
    if ((reduced.horizontal && reduced.height) || !sighting.slopeDistance ||
        !sighting.verticalAngle)
        return reduced;
    // Slope 100 at zenith 90 gives 100 horizontal and 0 height; an elevation of 5 is read as
    // zenith 85.
    const SineCosine zenith = SinCosDegrees(ZenithAngle(m_vertical, *sighting.verticalAngle));
    if (!reduced.horizontal)
        reduced.horizontal = *sighting.slopeDistance * zenith.sin;
    if (!reduced.height)
        reduced.height = *sighting.slopeDistance * zenith.cos;
    return reduced;
}

} // namespace mv72::host::survey
