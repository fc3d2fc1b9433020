// One JSON document for all files, written as the entries come, each file's checks after its
// records; its layout is in docs/formats.md.
#include "reports/FormatContext.h"

#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "points/Scratch.h"
#include "document/DocumentStreams.h"
#include "wording/Formatting.h"
#include "wording/Piece.h"
#include "failure/Failure.h"

// Without RapidJSON's SSE string scan: in the Debian release (1.1.0) it lets U+001A to U+001F
// through unescaped. Only texts that need escapes reach RapidJSON here anyway.
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace mv72::host {

namespace {

// RapidJSON's output stream: characters gather in a small array that empties into the
// report's buffer, so that a character costs a store and a comparison.
class ChunkStream {
public:
    using Ch = char;
    explicit ChunkStream(Output& out) : m_out(out) {}
    void Put(char c) {
        if (m_next == std::end(m_chunk))
            Drain();
        *m_next++ = c;
    }
    // A plain loop: indentation is short, and a call of memset costs more than it.
    void PutN(char c, std::size_t count) {
        for (; count > 0; --count)
            Put(c);
    }
    void Flush() {}
    // Hands what gathered to the report's buffer.
    void Drain() {
        m_out.Buffer().append(m_chunk, m_next);
        m_next = m_chunk;
    }

private:
    Output& m_out;
    char m_chunk[16 * 1024];
    char* m_next = m_chunk;
};

// Found by RapidJSON for its indentation.
inline void PutN(ChunkStream& stream, char c, std::size_t count) {
    stream.PutN(c, count);
}

// The fixed parts of a record's line, from the operations table and the names of kinds and
// readings, put together once.
class Frames {
public:
    Frames() {
        for (const Operation& operation : kOperations) {
            const std::string key = "\"" + std::string(operation.key) + "\":";
            m_keys[std::size_t(operation.field)] = Piece(key);
            m_values[0][std::size_t(operation.field)] =
                Piece(",\"values\":{" + key + "{\"value\":");
            m_values[1][std::size_t(operation.field)] = Piece("}," + key + "{\"value\":");
        }
        for (const EntryKind kind : {EntryKind::Station, EntryKind::Observation, EntryKind::Line})
            m_kinds[std::size_t(kind)] = Piece(",\"kind\":\"" + std::string(KindName(kind)) +
                                               (kind == EntryKind::Line ? "\"" : "\",\"name\":"));
        for (std::size_t readAs = 0; readAs < kReadAsCount; ++readAs) {
            const std::string read =
                "\",\"read\":\"" + std::string(ReadAsName(ReadAs(readAs))) + "\",\"text\":";
            m_units[0][readAs] = Piece(",\"unit\":\"m" + read);
            m_units[1][readAs] = Piece(",\"unit\":\"deg" + read);
        }
    }

    // "key":
    const Piece& Key(Field field) const { return m_keys[std::size_t(field)]; }
    // What comes before a record's value, the values' key with the first one and the end of the
    // value before with the others: ,"values":{"key":{"value": and },"key":{"value":
    const Piece& Value(Field field, bool first) const {
        return m_values[first ? 0 : 1][std::size_t(field)];
    }
    // ,"kind":"station","name": for a record (its name follows), ,"kind":"line" for a line
    const Piece& Kind(EntryKind kind) const { return m_kinds[std::size_t(kind)]; }
    // What comes between a value and its text: ,"unit":"deg","read":"dms","text":
    const Piece& Unit(bool angle, ReadAs readAs) const {
        return m_units[angle ? 1 : 0][std::size_t(readAs)];
    }

private:
    static constexpr std::size_t kReadAsCount = std::size_t(ReadAs::Unknown) + 1;
    Piece m_keys[kFieldCount];
    Piece m_values[2][kFieldCount];
    Piece m_kinds[3];
    Piece m_units[2][kReadAsCount];
};

class JsonReport final : public SurveyWriter {
public:
    JsonReport(Output& out, const PluginSettings& settings)
        : m_out(out), m_stream(out), m_json(m_stream), m_escaper(m_escaped) {
        m_json.SetIndent(' ', 2);
        m_json.StartObject();
        m_json.Key("settings");
        m_json.StartObject();
        Int("codeStartPos", settings.codeStartPos);
        Int("mode", settings.mode);
        m_json.EndObject();
        m_json.Key("files");
        m_json.StartArray();
    }

    void BeginFile(const std::wstring& path) override {
        m_json.StartObject();
        m_json.Key("path");
        RawText(path);
        m_json.Key("records");
        m_json.StartArray();
        m_records = 0;
    }

    // A record is one line: files of a million records stay easy to read, search and split.
    // Its frame of keys and punctuation is fixed, so it is put together here; texts that need
    // escapes go through RapidJSON.
    void WriteEntry(const Entry& entry) override {
        TextBuilder& out = m_line;
        out.Clear();
        // The pretty writer places the first record (a line break and indentation), which
        // tells it the array is not empty; the others go after it the same way, put here.
        if (m_records++ == 0) {
            m_json.RawValue("", 0, rapidjson::kObjectType);
            m_stream.Drain();
            out.Put("{\"line\":");
        } else {
            out.Put(kNextRecord);
        }
        out.PutInt(entry.line);
        m_frames.Kind(entry.kind).PutTo(out);
        if (entry.IsRecord())
            PutRecordFields(out, entry);
        if (!entry.refused.empty()) {
            out.Put(",\"refused\":[");
            for (const Refusal& r : entry.refused) {
                if (&r != &entry.refused.front())
                    out.Put(',');
                out.Put("{\"text\":");
                PutText(out, r.text);
                out.Put(r.angle ? ",\"converter\":\"angle\",\"unit\":"
                                : ",\"converter\":\"distance\",\"unit\":");
                out.PutInt(r.unit);
                out.Put('}');
            }
            out.Put(']');
        }
        if (!entry.messages.empty()) {
            out.Put(",\"messages\":");
            PutTexts(out, entry.messages);
        }
        out.Put('}');
        out.AppendTo(m_out.Buffer());
        m_out.Spill();
    }

    // The checks come after the records, which are still open: held until the file ends.
    void WriteTraverse(const survey::Traverse& traverse) override {
        m_traverses.push_back(traverse);
    }
    void WriteOrientation(const survey::OrientationCheck& check) override {
        m_orientations.push_back(check);
    }
    void WritePair(const survey::Pair& pair) override { m_pairs.push_back(pair); }

    void EndFile(const FileSummary& file) override {
        m_json.EndArray();
        PutChecks();
        m_json.Key("messages");
        m_json.StartArray();
        for (const std::wstring& message : file.messages)
            RawText(message);
        m_json.EndArray();
        m_json.Key("warnings");
        m_json.StartArray();
        for (const FieldBookWarning& warning : m_warnings)
            PutWarning(warning);
        m_warnings.clear();
        if (m_spilled && m_spilled->Size() != 0) {
            m_spilled->Rewind();
            FieldBookWarning warning;
            std::uint64_t head[3]; // line, kind, the message's length
            while (m_spilled->Read(reinterpret_cast<char*>(head), sizeof head)) {
                warning.line = head[0];
                warning.kind = FieldBookWarningKind(head[1]);
                warning.message.resize(std::size_t(head[2]));
                if (!m_spilled->Read(warning.message.data(), warning.message.size()))
                    throw Failure("the warnings' scratch file could not be read back");
                PutWarning(warning);
            }
            m_spilled->Clear();
        }
        m_json.EndArray();
        m_json.Key("status");
        m_json.String(StatusName(file.status));
        m_json.Key("summary");
        m_json.StartObject();
        for (const auto& [key, count] :
             {std::pair{"lines", file.lines}, std::pair{"records", file.records},
              std::pair{"stations", file.stations}, std::pair{"observations", file.Observations()},
              std::pair{"ignored", file.Ignored()}}) {
            m_json.Key(key);
            m_json.Int(count);
        }
        m_json.EndObject();
        m_json.EndObject();
        Spill();
    }

    // A file's warnings wait for the end of its records: the first ones here, the rest in a
    // scratch file, so that memory stays the same however many there are.
    void WriteWarning(const FieldBookWarning& warning) override {
        if (m_warnings.size() < kWarningsHeld) {
            m_warnings.push_back(warning);
            return;
        }
        if (!m_spilled) {
            m_spillFile.emplace("the warnings' scratch file");
            m_spilled.emplace(m_spillFile->Stream());
        }
        const std::uint64_t head[3] = {warning.line, std::uint64_t(warning.kind),
                                       warning.message.size()};
        m_spilled->Write(std::string_view(reinterpret_cast<const char*>(head), sizeof head));
        m_spilled->Write(warning.message);
    }

    void End() override {
        m_json.EndArray();
        m_json.EndObject();
        m_stream.Put('\n');
        m_stream.Drain();
    }

private:
    static constexpr std::size_t kWarningsHeld = 4096;
    // What the pretty writer puts before an element of a file's records after the first (the
    // comma, the line break and the indentation of the fourth level: document, files, file,
    // records), with the start of the record.
    static constexpr std::string_view kNextRecord = ",\n        {\"line\":";

    void Number(const char* key, double value) {
        m_json.Key(key);
        if (std::isfinite(value))
            m_json.Double(value);
        else
            m_json.Null();
    }
    void Number(const char* key, const std::optional<double>& value) {
        if (value)
            Number(key, *value);
        else
            (m_json.Key(key), m_json.Null());
    }
    void Text(const char* key, const std::string& utf8) {
        m_json.Key(key);
        m_json.String(utf8.data(), rapidjson::SizeType(utf8.size()));
    }
    void Int(const char* key, int value) {
        m_json.Key(key);
        m_json.Int(value);
    }
    void Flag(const char* key, bool value) {
        m_json.Key(key);
        m_json.Bool(value);
    }
    // [northing, easting] or [northing, easting, height].
    void Place(const char* key, const survey::Position& place) {
        m_json.Key(key);
        m_json.StartArray();
        m_json.Double(place.x);
        m_json.Double(place.y);
        if (place.z)
            m_json.Double(*place.z);
        m_json.EndArray();
    }
    void PutSource(const char* key, const survey::Source& source) {
        m_json.Key(key);
        m_json.StartObject();
        m_json.Key("origin");
        m_json.String(source.origin == survey::Source::Origin::Given ? "given" : "computed");
        Int("line", source.line);
        Text("station", source.station);
        Place("place", source.place);
        m_json.EndObject();
    }

    // `key`: an array of an object for each of `items`, which `put` fills.
    template <class Item, class Put>
    void Objects(const char* key, const std::vector<Item>& items, Put&& put) {
        m_json.Key(key);
        m_json.StartArray();
        for (const Item& item : items) {
            m_json.StartObject();
            put(item);
            m_json.EndObject();
            Spill();
        }
        m_json.EndArray();
    }
    void OptionalInt(const char* key, const std::optional<std::uint64_t>& value) {
        m_json.Key(key);
        value ? m_json.Uint64(*value) : m_json.Null();
    }

    // "traverses", "orientations" and "checks", each an array, always there.
    void PutChecks() {
        Objects("traverses", m_traverses, [this](const survey::Traverse& traverse) {
            Objects("stations", traverse.stations, [this](const survey::Traverse::Station& s) {
                Text("name", s.name);
                Int("line", s.line);
                Place("carried", s.carried);
            });
            Objects("legs", traverse.legs, [this](const survey::Leg& leg) {
                Text("from", leg.from);
                Text("to", leg.to);
                Int("line", leg.foreLine);
                Number("distance", leg.foreDistance);
                Number("height", leg.foreHeight);
                OptionalInt("backLine", leg.backLine);
                Number("backDistance", leg.backDistance);
                Number("backHeight", leg.backHeight);
            });
            m_json.Key("closure");
            const auto& c = traverse.closure;
            if (!c) {
                m_json.Null();
                return;
            }
            m_json.StartObject();
            Text("point", c->point);
            Int("line", c->line);
            Int("givenLine", c->givenLine);
            Flag("loop", c->loop);
            Int("n", c->legs);
            Number("length", c->length);
            Number("fx", c->fx);
            Number("fy", c->fy);
            Number("fh", c->fh);
            Number("fs", c->fs);
            OptionalInt("ratio", c->ratio);
            Number("angular", c->angular);
            Number("angularLimit", c->angularLimit);
            Flag("marked", c->ratioMarked || c->angularMarked);
            m_json.EndObject();
        });
        Objects("orientations", m_orientations, [this](const survey::OrientationCheck& check) {
            Text("station", check.station);
            Int("line", check.line);
            m_json.Key("kind");
            m_json.String(check.kind == survey::OrientationCheck::Kind::AzimuthAndBacksight
                              ? "azimuth-and-backsight"
                              : "two-backsights");
            Text("backsight", check.backsight);
            Int("backsightLine", check.backsightLine);
            Number("angle", check.angle);
            Number("distance", check.distance);
            Number("offset", check.offset);
            Flag("marked", check.marked);
        });
        Objects("checks", m_pairs, [this](const survey::Pair& pair) {
            Text("name", pair.name);
            PutSource("first", pair.first);
            PutSource("second", pair.second);
            Number("dx", pair.dx);
            Number("dy", pair.dy);
            Number("dz", pair.dz);
            Number("distance", pair.distance);
            Number("distanceDifference", pair.distanceDifference);
            Number("directionDifference", pair.directionDifference);
            Flag("marked", pair.marked);
        });
        m_traverses.clear();
        m_orientations.clear();
        m_pairs.clear();
    }

    void Spill() {
        m_stream.Drain();
        m_out.Spill();
    }

    void PutWarning(const FieldBookWarning& warning) {
        m_json.StartObject();
        m_json.Key("line");
        m_json.Uint64(warning.line);
        m_json.Key("kind");
        m_json.String(WarningKindName(warning.kind));
        m_json.Key("message");
        m_json.String(warning.message.data(), rapidjson::SizeType(warning.message.size()));
        m_json.EndObject();
        Spill();
    }

    // After the record's kind and its key "name".
    void PutRecordFields(TextBuilder& out, const Entry& record) {
        PutText(out, record.name);
        bool first = true;
        for (std::size_t i = 0; i < kMeasuredCount; ++i) {
            if (!record.slots[i].present)
                continue;
            m_frames.Value(kOperations[i].field, first).PutTo(out);
            first = false;
            PutValueFields(out, record.slots[i], kOperations[i].quantity == Quantity::Angle);
        }
        if (first)
            out.Put(",\"values\":{}");
        else
            out.Put("}}");
        if (const Slot& point = record[Field::AzimuthPoint]; point.present) {
            out.Put(',');
            m_frames.Key(Field::Azimuth).PutTo(out);
            out.Put("{\"point\":");
            PutText(out, point.text);
            out.Put(",\"value\":");
            if (const Slot& azimuth = record[Field::Azimuth]; azimuth.present)
                PutValue(out, azimuth, true);
            else
                out.Put("null");
            out.Put('}');
        }
        for (const Field field : {Field::Code, Field::Date, Field::Note}) {
            if (const Slot& slot = record[field]; slot.present) {
                out.Put(',');
                m_frames.Key(field).PutTo(out);
                if (field != Field::Date)
                    PutText(out, slot.text);
                else if (const auto date = m_dates.Of(slot.text.View()))
                    PutDigits(out, *date);
                else
                    PutText(out, slot.text);
            }
        }
    }

    void PutValue(TextBuilder& out, const Slot& v, bool angle) {
        out.Put("{\"value\":");
        PutValueFields(out, v, angle);
        out.Put('}');
    }
    // A value's object without its braces.
    void PutValueFields(TextBuilder& out, const Slot& v, bool angle) {
        PutJsonNumber(out, v.value);
        m_frames.Unit(angle, v.readAs).PutTo(out);
        PutText(out, v.text);
    }

    // The value as Exact writes it, as a real number ("7000.0", "100000.0"); JSON has no
    // infinities, so those are null.
    static void PutJsonNumber(TextBuilder& out, double value) {
        if (!std::isfinite(value)) {
            out.Put("null");
            return;
        }
        out.PutExact(value);
        if (ExactIsWhole(value))
            out.Put(".0");
    }

    // A JSON string of the text in UTF-8. Most texts need no escape and go in as they are.
    void PutText(TextBuilder& out, std::wstring_view text) {
        static constexpr CharSet kEscaped = CharSet().Range(0, 0x1F).With('"').With('\\');
        // The quotes and the longest encoding in one room, the text written between them.
        char* const start = out.Room(2 + kMaxUtf8PerWchar * text.size());
        *start = '"';
        const Encoded encoded = PutValidUtf8(start + 1, text, kEscaped);
        if (!encoded.watched) {
            *encoded.end = '"';
            out.Advance(encoded.end + 1);
            return;
        }
        PutEscaped(out, start, encoded.end);
    }

    // The rare text with something to escape, encoded from `start` on to `end` after its
    // opening quote: escaped in its place. Apart from PutText, which saves fewer registers so.
    [[gnu::noinline]] void PutEscaped(TextBuilder& out, char* start, char* end) {
        const std::string_view utf8(start + 1, std::size_t(end - (start + 1)));
        m_escaped.Clear();
        m_escaper.Reset(m_escaped);
        m_escaper.String(utf8.data(), rapidjson::SizeType(utf8.size()));
        out.Advance(start);
        out.Put(std::string_view(m_escaped.GetString(), m_escaped.GetSize()));
    }

    // A JSON string of digits and dashes, which need no escape.
    static void PutDigits(TextBuilder& out, std::string_view digits) {
        out.Put('"');
        out.Put(digits);
        out.Put('"');
    }

    void RawText(const std::wstring& text) {
        m_line.Clear();
        PutText(m_line, text);
        m_json.RawValue(m_line.View().data(), m_line.Size(), rapidjson::kStringType);
    }

    void PutTexts(TextBuilder& out, const std::vector<std::wstring>& texts) {
        out.Put('[');
        for (const std::wstring& text : texts) {
            if (&text != &texts.front())
                out.Put(',');
            PutText(out, text);
        }
        out.Put(']');
    }

    Output& m_out;
    ChunkStream m_stream;
    rapidjson::PrettyWriter<ChunkStream> m_json;
    const Frames m_frames;
    TextBuilder m_line;        // the entry being written
    std::size_t m_records = 0; // of the current file, so far
    ShownDates m_dates;
    rapidjson::StringBuffer m_escaped;
    rapidjson::Writer<rapidjson::StringBuffer> m_escaper;
    std::vector<FieldBookWarning> m_warnings; // the file's first warnings
    std::optional<ScratchFile> m_spillFile;   // the rest, once there are more
    std::optional<points::Scratch> m_spilled;
    std::vector<survey::Traverse> m_traverses;
    std::vector<survey::OrientationCheck> m_orientations;
    std::vector<survey::Pair> m_pairs;
};

} // namespace

std::unique_ptr<ReportWriter> NewJsonReport(const FormatContext& context) {
    return NewSurveyStage(std::make_unique<JsonReport>(context.out, context.settings),
                          context.ChecksOnly());
}

} // namespace mv72::host
