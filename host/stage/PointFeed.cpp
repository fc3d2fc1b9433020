/*
 * Turns field-book entries into points and feeds stations and observations to the survey solver.
 * One m_point is reused: Own, Carried and Computed each overwrite the fields their kind needs, and
 * Kept then drops places beyond kFarthest. m_station and m_stationPlace carry the current station
 * from entry to entry until BeginFile clears them. m_entryName tells whether m_point.name still
 * holds the entry's name after a carried station has replaced it.
 */
#include "stage/PointFeed.h"

#include "kit/Text.h"
#include "wording/Wording.h"

#include <cmath>

namespace mv72::host {

namespace {

// An absent field is nullopt, never zero.
std::optional<double> Value(const Entry& entry, Field field) {
    const Slot& slot = entry[field];
    return slot.present ? std::optional<double>(slot.value) : std::nullopt;
}

// An absent slot empties the optional; a present one reuses the string's storage, cleared and
// refilled.
void Text(std::optional<std::string>& to, const Entry& entry, Field field) {
    const Slot& slot = entry[field];
    if (!slot.present) {
        to.reset();
        return;
    }
    if (!to)
        to.emplace();
    to->clear();
    AppendUtf8(*to, slot.text.View());
}

// Within kFarthest, and a number at all.
bool Near(double value) {
    // fabs(NaN) <= kFarthest is false, so NaN fails, and infinity fails by size.
    return std::fabs(value) <= kFarthest;
}

// A missing height passes; only x, y and a given z are tested.
bool Near(const points::Position& place) {
    return Near(place.x) && Near(place.y) && (!place.z || Near(*place.z));
}

} // namespace

PointFeed::PointFeed(survey::VerticalAngles vertical, WarningLines* warnings, Texts texts,
                     const survey::Tolerances& tolerances)
    : m_solver(vertical, tolerances), m_warnings(warnings), m_texts(texts) {}

// Clearing the station stops points of a new file from taking a sight line from the previous
// file's station.
void PointFeed::BeginFile() {
    m_solver.BeginFile();
    m_station.clear();
    m_stationPlace.reset();
}

// The levels nest: Code takes the code only, All adds note and date.
void PointFeed::TakeTexts(const Entry& entry) {
    if (m_texts == Texts::None)
        return;
    Text(m_point.code, entry, Field::Code);
    if (m_texts == Texts::Code)
        return;
    Text(m_point.note, entry, Field::Note);
    Text(m_point.date, entry, Field::Date);
}

void PointFeed::TakeName(const Entry& entry) {
    m_point.name.clear();
    AppendUtf8(m_point.name, entry.name.View());
    m_entryName = true;
}

survey::Station PointFeed::StationOf(const Entry& entry) const {
    return {entry.line,
            m_point.name,
            Value(entry, Field::X),
            Value(entry, Field::Y),
            Value(entry, Field::Z),
            Value(entry, Field::InstrumentHeight),
            Value(entry, Field::Azimuth)};
}

// The solver hears of the entry as in Take: a station entry as a station, every other record as an
// observation, but m_point's place and kind are left alone.
void PointFeed::Check(const Entry& entry) {
    if (!entry.IsRecord())
        return;
    TakeName(entry);
    if (entry.kind == EntryKind::Station)
        m_solver.Station(StationOf(entry));
    else
        Solve(entry);
}

bool PointFeed::Own(const Entry& entry) {
    m_point.line = entry.line;
    m_point.carried = false;
    TakeName(entry);
    const std::optional<double> x = Value(entry, Field::X), y = Value(entry, Field::Y),
                                z = Value(entry, Field::Z);
    // A station reaches the solver and becomes the current station even without coordinates. Its
    // old place is reset first, so measured points after a station lacking X and Y get no sight
    // line.
    if (entry.kind == EntryKind::Station) {
        m_station = m_point.name;
        m_stationPlace.reset();
        m_solver.Station(StationOf(entry));
        if (!x || !y)
            return false;
        m_stationPlace = points::Position{*x, *y, z};
        m_point.kind = points::Kind::Station;
        m_point.place = *m_stationPlace;
        m_point.station = m_station;
        m_point.sightFrom.reset();
        TakeTexts(entry);
        return true;
    }
    if (!x || !y)
        return false;
    m_point.kind = points::Kind::Measured;
    m_point.place = points::Position{*x, *y, z};
    m_point.station = m_station;
    // The sight line starts at the current station's place, and is empty when that station had
    // none.
    m_point.sightFrom = m_stationPlace;
    TakeTexts(entry);
    return true;
}

survey::Outcome PointFeed::Solve(const Entry& entry) {
    survey::Outcome outcome = m_solver.Observation(
        {entry.line, m_point.name, Value(entry, Field::TargetHeight),
         Value(entry, Field::HorizontalAngle), Value(entry, Field::VerticalAngle),
         Value(entry, Field::SlopeDistance), Value(entry, Field::HorizontalDistance),
         Value(entry, Field::HeightDifference), Value(entry, Field::X), Value(entry, Field::Y),
         Value(entry, Field::Z)});
    // A solver warning is passed on as NotOriented, at the line the solver names.
    if (outcome.warning)
        Warn(FieldBookWarningKind::NotOriented, outcome.warning->line, outcome.warning->text);
    return outcome;
}

// The station the traverse placed is not the entry's own, so its texts are cleared and m_entryName
// set false for Computed to refetch the name. Its place becomes the current station place for
// later measured points' sight lines.
bool PointFeed::Carried(const survey::Computed& station) {
    m_point.line = station.line;
    m_point.name = station.name;
    m_entryName = false;
    m_point.kind = points::Kind::Station;
    m_point.carried = true;
    m_point.place = station.point;
    m_point.station = station.name;
    m_point.sightFrom.reset();
    m_point.code.reset();
    m_point.note.reset();
    m_point.date.reset();
    m_stationPlace = station.point;
    return true;
}

bool PointFeed::Computed(const Entry& entry, const survey::Computed& computed) {
    m_point.line = entry.line;
    // Own has put the entry's name there, unless a carried station took its place since.
    if (!m_entryName) {
        m_point.name.clear();
        AppendUtf8(m_point.name, entry.name.View());
        m_entryName = true;
    }
    m_point.kind = points::Kind::Computed;
    m_point.carried = false;
    m_point.place = computed.point;
    m_point.station = computed.station;
    m_point.sightFrom = computed.from;
    TakeTexts(entry);
    return true;
}

bool PointFeed::Kept() {
    // A sight line from a far place is dropped while the point itself may still be kept.
    if (m_point.sightFrom && !Near(*m_point.sightFrom))
        m_point.sightFrom.reset();
    const points::Position& place = m_point.place;
    // The first failing coordinate is named, tested in the order northing (x), easting (y), height
    // (z).
    const char* const far = !Near(place.x)               ? "northing"
                            : !Near(place.y)             ? "easting"
                            : place.z && !Near(*place.z) ? "height"
                                                         : nullptr;
    if (!far)
        return true;
    // A dropped station's place no longer serves as the origin of sight lines.
    if (m_point.kind == points::Kind::Station)
        m_stationPlace.reset();
    // Picks the same coordinate as `far`, so the message can say whether it is no number at all or
    // beyond 1e9 m.
    const double value = !Near(place.x) ? place.x : !Near(place.y) ? place.y : *place.z;
    Warn(FieldBookWarningKind::OutOfReach, m_point.line,
         std::string(m_point.kind == points::Kind::Station ? "station \"" : "point \"") +
             m_point.name + "\" is left out of the points, its " +
             (m_point.kind == points::Kind::Computed ? "computed " : "") + far +
             (std::isnan(value) ? " being no number" : " lying beyond 1e9 m"));
    return false;
}

void PointFeed::Warn(FieldBookWarningKind kind, int line, const std::string& text) {
    // Without a sink the warning is silently dropped.
    if (!m_warnings)
        return;
    FieldBookWarning warning{kind, std::uint64_t(line), 0, {}};
    // Names from the field book, shown so that none can change a terminal.
    AppendShown(warning.message, Wide(text));
    m_warnings->Warn(warning);
}

} // namespace mv72::host
