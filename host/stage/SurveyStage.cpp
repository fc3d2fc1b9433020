/*
 * Sits between the import and a SurveyWriter format, passing every call on to the format. A
 * PointFeed turns each file's entries into points as they arrive, and at the file's end into
 * traverses, orientation checks and pairs. When points are shown, each entry's points reach the
 * format before the entry itself; otherwise the feed only checks the entries. A transformation,
 * when given, moves each point's place, its sight line's start and each pair's places before they
 * reach the format, while warnings are still worded from the book's plane. Points it cannot place
 * are left out and counted, and the count is reported once at the end.
 */
#include "stage/SurveyStage.h"

#include "kit/Text.h"
#include "stage/CheckWarnings.h"
#include "stage/PointFeed.h"
#include "wording/Wording.h"

#include <limits>
#include <string>
#include <optional>
#include <utility>

namespace mv72::host {

namespace {

// Any value besides None and Code, All included, falls through to the final return of All.
PointFeed::Texts FeedTexts(SurveyWriter::PointTexts texts) {
    switch (texts) {
    case SurveyWriter::PointTexts::None:
        return PointFeed::Texts::None;
    case SurveyWriter::PointTexts::Code:
        return PointFeed::Texts::Code;
    case SurveyWriter::PointTexts::All:
        break;
    }
    return PointFeed::Texts::All;
}

class SurveyStage final : public ReportWriter {
public:
    // m_format is declared before m_feed, so it is already set when the feed's initialiser calls
    // Texts() on it; swapping the two declarations would call through an empty pointer. The feed
    // gets the warning sink only when points are shown.
    SurveyStage(std::unique_ptr<SurveyWriter> format, const StageOptions& options)
        : m_format(std::move(format)),
          m_feed(options.vertical, options.pointWarnings ? options.warnings : nullptr,
                 FeedTexts(m_format->Texts()), options.tolerances),
          m_points(options.pointWarnings), m_tolerances(options.tolerances),
          m_warnings(options.warnings), m_transformation(options.transformation),
          m_err(options.err) {
        if (m_transformation && m_err)
            *m_err << "mv72-host: note: the points transformed by "
                   << m_transformation->Description() << '\n';
    }

    bool ReadsConversionTexts() const override { return m_format->ReadsConversionTexts(); }

    void BeginFile(const std::wstring& path) override {
        m_feed.BeginFile();
        m_format->BeginFile(path);
    }

    void WriteEntry(const Entry& entry) override {
        // Without points the feed still checks each entry, so that EndFile has checks to hand out.
        if (!m_points) {
            m_feed.Check(entry);
            m_format->WriteEntry(entry);
            return;
        }
        // Take calls back once per point the entry gives; with a transformation, a point it cannot
        // place is dropped rather than written untransformed.
        m_feed.Take(entry, [&](const points::Point& point) {
            if (!m_transformation)
                m_format->WritePoint(entry, point);
            else if (Transformed(point))
                m_format->WritePoint(entry, m_moved);
        });
        // Only after all its points, as SurveyWriter requires.
        m_format->WriteEntry(entry);
    }

    void WriteWarning(const FieldBookWarning& warning) override { m_format->WriteWarning(warning); }
    // The checks go to the format, and those beyond their tolerances to standard error.
    void EndFile(const FileSummary& file) override {
        const survey::FileChecks checks = m_feed.EndFile();
        // The format gets all traverses, then all orientations, then all pairs; a marked one is
        // warned about just before it is written.
        for (const survey::Traverse& traverse : checks.traverses) {
            if (traverse.Marked())
                Warn(FieldBookWarningKind::Misclosure, traverse.closure->line,
                     TraverseWarning(traverse, m_tolerances));
            m_format->WriteTraverse(traverse);
        }
        for (const survey::OrientationCheck& check : checks.orientations) {
            if (check.marked)
                Warn(FieldBookWarningKind::Orientation, check.line,
                     OrientationWarning(check, m_tolerances));
            m_format->WriteOrientation(check);
        }
        for (const survey::Pair& pair : checks.pairs) {
            if (pair.marked)
                Warn(FieldBookWarningKind::Check, pair.second.line,
                     PairWarning(pair, m_tolerances));
            // Only the pair's places move; a place the transformation cannot place becomes NaN,
            // and such a pair is still written and is not counted as left out.
            if (m_transformation)
                m_format->WritePair(Transformed(pair));
            else
                m_format->WritePair(pair);
        }
        m_format->EndFile(file);
    }
    void End() override {
        // Counts points only, over every file; for example 1 gives "1 point left out" and 3 gives
        // "3 points left out".
        if (m_untransformed != 0 && m_err)
            *m_err << "mv72-host: note: " << std::to_string(m_untransformed)
                   << (m_untransformed == 1 ? " point" : " points")
                   << " left out, which the transformation could not place\n";
        m_format->End();
    }

private:
    // m_moved: the point with its place transformed; false where the transformation finds none.
    // A run of points from one station shares its transformed place.
    bool Transformed(const points::Point& point) {
        // m_moved is overwritten whole on each call; on failure it is left half-filled, but the
        // caller then writes nothing.
        m_moved = point;
        m_moved.transformed = true;
        if (!m_transformation->Apply(m_moved.place.x, m_moved.place.y)) {
            ++m_untransformed;
            return false;
        }
        if (point.sightFrom) {
            const points::Position from = *point.sightFrom;
            // The cache matches on the book's x and y only, so a run of points from one station
            // transforms its position once.
            if (!m_sightFrom || m_sightFrom->first.x != from.x || m_sightFrom->first.y != from.y) {
                points::Position moved = from;
                if (!m_transformation->Apply(moved.x, moved.y))
                    moved.x = moved.y = std::numeric_limits<double>::quiet_NaN();
                m_sightFrom.emplace(from, moved);
            }
            m_moved.sightFrom = m_sightFrom->second;
            // The height comes from this point's book position, because a cache hit may hold
            // another point's height.
            m_moved.sightFrom->z = from.z;
        }
        return true;
    }
    // A pair's positions where the format shows them; its figures stay the book's.
    survey::Pair Transformed(const survey::Pair& pair) const {
        survey::Pair moved = pair;
        for (points::Position* place : {&moved.first.place, &moved.second.place})
            if (!m_transformation->Apply(place->x, place->y))
                place->x = place->y = std::numeric_limits<double>::quiet_NaN();
        return moved;
    }

    void Warn(FieldBookWarningKind kind, int line, const std::string& text) {
        if (!m_warnings)
            return;
        // Column 0; the int line is widened to the field's type.
        FieldBookWarning warning{kind, std::uint64_t(line), 0, {}};
        // Names from the field book, shown so that none can change a terminal.
        AppendShown(warning.message, Wide(text));
        m_warnings->Warn(warning);
    }

    std::unique_ptr<SurveyWriter> m_format;
    PointFeed m_feed;
    bool m_points; // whether the format shows points, or only the checks
    survey::Tolerances m_tolerances;
    WarningLines* m_warnings;
    // Empty when points stay on the book's plane.
    std::shared_ptr<const crs::Transformation> m_transformation;
    Output* m_err;
    points::Point m_moved; // kept from one point to the next
    std::optional<std::pair<points::Position, points::Position>> m_sightFrom; // book's, moved
    // Points dropped because Transformed(point) failed; reported by End.
    std::uint64_t m_untransformed = 0;
};

} // namespace

// Returns the stage as a plain ReportWriter, so the class stays local to this file.
std::unique_ptr<ReportWriter> NewSurveyStage(std::unique_ptr<SurveyWriter> format,
                                             const StageOptions& options) {
    return std::make_unique<SurveyStage>(std::move(format), options);
}

} // namespace mv72::host
