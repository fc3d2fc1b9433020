// The points of the field books as their entries go by, for the formats that draw or list
// points: stations and points with coordinates from the field book (measured), and the points
// computed from the stations' observations (survey/Solver.h). A station that cannot be
// oriented is said once, on standard error; so is each point left out for lying farther than
// kFarthest from the origin (or at no number at all: a field book's value near the double's
// limit, or one computed from it), so that no writer sees such a place, nor a sight line
// from it.
#pragma once

#include "model/Entry.h"
#include "points/Point.h"
#include "notices/WarningLines.h"
#include "survey/Solver.h"

#include <string>

namespace mv72::host {

// Metres from the origin, in any coordinate or the height, beyond which no survey lies.
inline constexpr double kFarthest = 1e9;

class PointFeed {
public:
    // Which of an entry's texts a point carries besides its name and station: a writer that
    // shows fewer is spared their encoding.
    enum class Texts { None, Code, All };
    // Warnings go to `warnings` when given.
    PointFeed(survey::VerticalAngles vertical, WarningLines* warnings, Texts texts = Texts::All,
              const survey::Tolerances& tolerances = {});

    void BeginFile();
    // Calls `use` with each point the entry gives, in order: a station's own place, a point the
    // field book gave coordinates for, then the point computed from an observation.
    // A station without X and Y that a traverse places comes on its backsight, before the
    // point computed from it.
    template <class Use> void Take(const Entry& entry, Use&& use) {
        if (!entry.IsRecord())
            return;
        if (Own(entry) && Kept())
            use(static_cast<const points::Point&>(m_point));
        if (entry.kind != EntryKind::Observation)
            return;
        const survey::Outcome outcome = Solve(entry);
        if (outcome.station && Carried(*outcome.station) && Kept())
            use(static_cast<const points::Point&>(m_point));
        if (outcome.point && Computed(entry, *outcome.point) && Kept())
            use(static_cast<const points::Point&>(m_point));
    }
    // Only what the checks need of the entry, for a format that shows no points: the solver
    // hears of its station or observation, and no point is made.
    void Check(const Entry& entry);
    // The file's checks, at its end.
    survey::FileChecks EndFile() { return m_solver.EndFile(); }

private:
    // Fills m_point with the entry's own point; false when it has none.
    bool Own(const Entry& entry);
    // m_point.name: the entry's name, in UTF-8.
    void TakeName(const Entry& entry);
    // The station entry, as the solver takes it, named by m_point.name.
    survey::Station StationOf(const Entry& entry) const;
    // The observation to the solver, and its warning on.
    survey::Outcome Solve(const Entry& entry);
    // Fills m_point with the station the traverse placed, or the point computed from the
    // observation.
    bool Carried(const survey::Computed& station);
    bool Computed(const Entry& entry, const survey::Computed& computed);
    void TakeTexts(const Entry& entry);
    // Whether m_point lies within kFarthest; a warning says why not. A sight line from a place
    // beyond it is dropped.
    bool Kept();
    void Warn(FieldBookWarningKind kind, int line, const std::string& text);

    survey::Solver m_solver;
    WarningLines* m_warnings;
    Texts m_texts;
    points::Point m_point;
    bool m_entryName = false; // whether m_point.name is the current entry's, as Own put it
    // The current station: its name and place, for the sight lines of measured points.
    std::string m_station;
    std::optional<points::Position> m_stationPlace;
};

} // namespace mv72::host
