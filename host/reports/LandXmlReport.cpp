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

// An entry's texts as UTF-8, in buffers kept from one entry to the next.
class EntryTexts {
public:
    std::string_view Name(const Entry& entry) { return Put(m_name, entry.name.View()); }
    std::optional<std::string_view> Of(const Entry& entry, Field field) {
        const Slot& slot = entry[field];
        std::optional<std::string_view>& made = m_made[std::size_t(field)];
        made.reset();
        if (slot.present)
            made = Put(m_texts[std::size_t(field)], slot.text.View());
        return made;
    }
    // What the last call of Of made for that field.
    std::optional<std::string_view> Made(Field field) const { return m_made[std::size_t(field)]; }

private:
    static std::string_view Put(std::string& to, std::wstring_view text) {
        to.clear();
        AppendUtf8(to, text);
        return to;
    }

    std::string m_name;
    std::string m_texts[kFieldCount];
    std::optional<std::string_view> m_made[kFieldCount];
};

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
                                    point.station,
                                    point.place.x,
                                    point.place.y,
                                    point.place.z,
                                    {},
                                    {},
                                    {}});
        else if (point.kind == points::Kind::Computed)
            m_hasComputed = true, m_computed = point;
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
        if (entry.kind == EntryKind::Station)
            m_writer.Station({entry.line, m_texts.Name(entry),
                              Value(entry, Field::InstrumentHeight), place(Field::X),
                              place(Field::Y), place(Field::Z),
                              m_texts.Of(entry, Field::AzimuthPoint), Value(entry, Field::Azimuth),
                              m_texts.Of(entry, Field::Code), m_texts.Of(entry, Field::Date),
                              m_texts.Of(entry, Field::Note)});
        else if (entry.kind == EntryKind::Observation)
            m_writer.Observation(
                {entry.line, m_texts.Name(entry), Value(entry, Field::TargetHeight),
                 Value(entry, Field::HorizontalAngle), ZenithAngle(entry),
                 Value(entry, Field::SlopeDistance), Value(entry, Field::HorizontalDistance),
                 Value(entry, Field::HeightDifference), place(Field::X), place(Field::Y),
                 place(Field::Z), m_texts.Of(entry, Field::Code), m_texts.Of(entry, Field::Date),
                 m_texts.Of(entry, Field::Note)});
        // A computed point carries its observation's texts, made above.
        if (computed)
            m_writer.ComputedPoint({m_computed.line, m_computed.name, m_computed.station,
                                    m_computed.place.x, m_computed.place.y, m_computed.place.z,
                                    m_texts.Made(Field::Code), m_texts.Made(Field::Date),
                                    m_texts.Made(Field::Note)});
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
    EntryTexts m_texts;
    bool m_hasOwn = false, m_hasComputed = false; // the points the stage gave the entry
    std::optional<points::Position> m_own;        // the entry's own place, transformed
    points::Point m_computed; // the entry's computed point; its buffers kept for the next
    survey::VerticalAngles m_vertical;
};

} // namespace

std::unique_ptr<ReportWriter> NewLandXmlReport(const FormatContext& context) {
    return NewSurveyStage(std::make_unique<LandXmlReport>(context), context.Stage());
}

} // namespace mv72::host
