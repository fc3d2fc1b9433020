#include "survey/Survey.h"

#include "survey/Degrees.h"

#include <cmath>

namespace mv72::host::survey {
namespace {

// Degrees in [0, 360).
double Normalised(double degrees) {
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360.0 : turned;
}

double AzimuthBetween(const Position& from, const Position& to) {
    return Atan2Degrees(to.y - from.y, to.x - from.x);
}

} // namespace

void Solver::BeginFile() {
    known_.clear();
    setup_.reset();
}

void Solver::Station(const survey::Station& station) {
    setup_.emplace(Setup{});
    Setup& setup = *setup_;
    setup.record = station;
    if (!station.x || !station.y) {
        setup.decided = true;
        setup.reason = "having no coordinates X and Y";
        return;
    }
    known_[station.name] = Position{*station.x, *station.y, station.z};
    if (station.azimuth) {
        setup.orientation = Normalised(*station.azimuth);
        setup.decided = true;
    }
}

Outcome Solver::Observation(const Sighting& sighting) {
    if (sighting.x && sighting.y) {
        // Measured, not computed: from here on it can serve as a backsight.
        known_[sighting.name] = Position{*sighting.x, *sighting.y, sighting.z};
        return {};
    }
    if (!setup_ || !sighting.horizontalAngle)
        return {};
    Setup& setup = *setup_;
    if (!setup.decided)
        Decide(setup, sighting);

    Outcome outcome;
    if (!setup.orientation) {
        if (!setup.warned) {
            setup.warned = true;
            outcome.warning = Warning{setup.record.line, setup.record.name,
                                      "station \"" + setup.record.name + "\" is not oriented, " +
                                          setup.reason + ", so its points get no coordinates"};
        }
        return outcome;
    }
    const auto distance = HorizontalDistance(sighting);
    if (!distance)
        return outcome;
    const SineCosine azimuth = SinCosDegrees(*setup.orientation + *sighting.horizontalAngle);
    Computed computed;
    computed.line = sighting.line;
    computed.name = sighting.name;
    computed.station = setup.record.name;
    computed.from = Position{*setup.record.x, *setup.record.y, setup.record.z};
    computed.point.x = *setup.record.x + *distance * azimuth.cos;
    computed.point.y = *setup.record.y + *distance * azimuth.sin;
    computed.point.z = Height(setup, sighting);
    outcome.point = computed;
    return outcome;
}

void Solver::Decide(Setup& setup, const Sighting& sighting) {
    setup.decided = true;
    const std::string first = "its first observation \"" + sighting.name + "\" (line " +
                              std::to_string(sighting.line) + ")";
    const auto known = known_.find(sighting.name);
    if (known == known_.end()) {
        setup.reason = "having no azimuth, and " + first +
                       " going to no point whose coordinates the file gave before";
        return;
    }
    const Position station{*setup.record.x, *setup.record.y, {}};
    // A backsight within a micrometre of the station gives no direction.
    const double dx = known->second.x - station.x, dy = known->second.y - station.y;
    if (dx * dx + dy * dy < 1e-12) {
        setup.reason = "having no azimuth, and " + first + " going to the station's own place";
        return;
    }
    setup.orientation =
        Normalised(AzimuthBetween(station, known->second) - *sighting.horizontalAngle);
}

std::optional<double> Solver::Zenith(const Sighting& sighting) const {
    if (!sighting.verticalAngle)
        return std::nullopt;
    return ZenithAngle(vertical_, *sighting.verticalAngle);
}

std::optional<double> Solver::HorizontalDistance(const Sighting& sighting) const {
    if (sighting.horizontalDistance)
        return sighting.horizontalDistance;
    const auto zenith = Zenith(sighting);
    if (!sighting.slopeDistance || !zenith)
        return std::nullopt;
    return *sighting.slopeDistance * SinCosDegrees(*zenith).sin;
}

std::optional<double> Solver::Height(const Setup& setup, const Sighting& sighting) const {
    if (!setup.record.z)
        return std::nullopt;
    std::optional<double> difference = sighting.heightDifference;
    const auto zenith = Zenith(sighting);
    if (!difference && sighting.slopeDistance && zenith)
        difference = *sighting.slopeDistance * SinCosDegrees(*zenith).cos;
    if (!difference)
        return std::nullopt;
    return *setup.record.z + setup.record.instrumentHeight.value_or(0) + *difference -
           sighting.targetHeight.value_or(0);
}

} // namespace mv72::host::survey
