// The LandXML 1.2 document: the delivered records handed to the LandXML writer as they end,
// and after each observation the point computed from it. The writer keeps each file's points in
// a temporary file until the file's survey is written, so memory stays independent of the
// files' size.
#include "reports/FormatContext.h"

#include "kit/Text.h"
#include "landxml/LandXmlWriter.h"
#include "document/DocumentStreams.h"
#include "wording/Wording.h"
#include "survey/Survey.h"

#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace mv72::host {

namespace {

std::optional<double> Value(const Entry& entry, Field field) {
    const Slot& slot = entry[field];
    return slot.present ? std::optional<double>(slot.value) : std::nullopt;
}

// An entry's text, as the plug-in delivered it.
std::optional<std::wstring_view> Text(const Entry& entry, Field field) {
    const Slot& slot = entry[field];
    return slot.present ? std::optional<std::wstring_view>(slot.text.View()) : std::nullopt;
}

class LandXmlReport final : public SurveyWriter {
public:
    explicit LandXmlReport(const FormatContext& context)
        : m_stream(context.out), m_scratch("the points' scratch file"),
          m_writer(m_stream, m_scratch.Stream(),
                   landxml::Stamp{context.stamp.date, context.stamp.time}, context.files > 1,
                   context.points.decimals),
          m_vertical(context.points.vertical) {
        if (const crs::CoordinateSystem* system = context.points.Written())
            m_writer.CoordinateSystem(system->Name(), system->Epsg(), system->Identifier());
    }

    bool ReadsConversionTexts() const override { return false; }

    void BeginFile(const std::wstring& path) override { m_writer.BeginFile(Utf8(path)); }

    // The stage's points come first: a place it leaves out (one beyond kFarthest) is no
    // CgPoint either.
    void WritePoint(const Entry&, const points::Point& point) override {
        if (point.carried) // a station a traverse placed: a computed point of its own
            m_writer.ComputedPoint({point.line,
                                    point.name,
                                    {point.station, point.place.x, point.place.y, point.place.z}});
        else if (point.kind == points::Kind::Computed) // written with its observation
            m_hasComputed = true, m_station = point.station, m_computed = point.place;
        else
            m_hasOwn = true, m_own = point.transformed ? std::optional(point.place) : std::nullopt;
    }

    void WriteEntry(const Entry& entry) override {
        const bool own = std::exchange(m_hasOwn, false);
        const bool computed = std::exchange(m_hasComputed, false);
        // Comments on refused values come before the element of their record.
        for (const Refusal& r : entry.refused)
            m_writer.Refused(entry.line, Utf8(r.text), ConverterName(r.angle, r.unit));
        // The entry's own place, or where --to-crs moved it.
        const auto place = [&entry, own, this](Field field) -> std::optional<double> {
            if (!own)
                return std::nullopt;
            if (m_own && field != Field::Z)
                return field == Field::X ? m_own->x : m_own->y;
            return Value(entry, field);
        };
        if (entry.kind == EntryKind::Station) {
            m_writer.Station({entry.line, entry.name.View(), Value(entry, Field::InstrumentHeight),
                              place(Field::X), place(Field::Y), place(Field::Z),
                              Text(entry, Field::AzimuthPoint), Value(entry, Field::Azimuth),
                              Text(entry, Field::Code), Text(entry, Field::Date),
                              Text(entry, Field::Note)});
        } else if (entry.kind == EntryKind::Observation) {
            // Only an observation gives a computed point, which carries its name and texts.
            std::optional<landxml::ComputedPlace> from;
            if (computed)
                from = landxml::ComputedPlace{m_station, m_computed.x, m_computed.y, m_computed.z};
            m_writer.Observation({entry.line, entry.name.View(), Value(entry, Field::TargetHeight),
                                  Value(entry, Field::HorizontalAngle), ZenithAngle(entry),
                                  Value(entry, Field::SlopeDistance),
                                  Value(entry, Field::HorizontalDistance),
                                  Value(entry, Field::HeightDifference), place(Field::X),
                                  place(Field::Y), place(Field::Z), Text(entry, Field::Code),
                                  Text(entry, Field::Date), Text(entry, Field::Note), from});
        }
    }

    void EndFile(const FileSummary&) override { m_writer.EndFile(); }

    void End() override { m_writer.Finish(); }

private:
    // The document holds zenith angles, whichever way --vertical reads the field book's.
    std::optional<double> ZenithAngle(const Entry& entry) const {
        const std::optional<double> angle = Value(entry, Field::VerticalAngle);
        if (!angle)
            return std::nullopt;
        return survey::ZenithAngle(m_vertical, *angle);
    }

    DocumentStream m_stream;
    ScratchFile m_scratch;
    landxml::LandXmlWriter m_writer;
    bool m_hasOwn = false, m_hasComputed = false; // the points the stage gave the entry
    std::optional<points::Position> m_own;        // the entry's own place, transformed
    // The entry's computed point: its place and station (its buffer kept for the next).
    points::Position m_computed;
    std::string m_station;
    survey::VerticalAngles m_vertical;
};

} // namespace

std::unique_ptr<ReportWriter> NewLandXmlReport(const FormatContext& context) {
    return NewSurveyStage(std::make_unique<LandXmlReport>(context), context.Stage());
}

} // namespace mv72::host
