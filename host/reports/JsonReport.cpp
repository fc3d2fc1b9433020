// One JSON document for all files, written as the entries come; its layout is in the README.
#include "Reports.h"

#include "Text.h"

// Strings are scanned for characters to escape sixteen bytes at a time where the processor
// can.
#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>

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

class JsonReport final : public ReportWriter {
public:
    JsonReport(Output& out, const ImportSettings& settings)
        : m_out(out), m_stream(out), m_json(m_stream), m_escaper(m_escaped) {
        m_json.SetIndent(' ', 2);
        m_json.StartObject();
        m_json.Key("settings");
        m_json.StartObject();
        m_json.Key("codeStartPos");
        m_json.Int(settings.codeStartPos);
        m_json.Key("mode");
        m_json.Int(settings.mode);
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
    }

    // A record is one line: files of a million records stay easy to read, search and split.
    // Its frame of keys and punctuation is fixed, so it is put together here; texts that need
    // escapes go through RapidJSON.
    void WriteEntry(const Entry& entry) override {
        std::string& out = m_line;
        out.assign("{\"line\":");
        AppendInt(out, entry.line);
        out += ",\"kind\":\"";
        out += KindName(entry.kind);
        out += '"';
        if (entry.IsRecord())
            AppendRecordFields(out, entry);
        if (!entry.refused.empty()) {
            out += ",\"refused\":[";
            for (const Refusal& r : entry.refused) {
                if (&r != &entry.refused.front())
                    out += ',';
                out += "{\"text\":";
                AppendText(out, r.text);
                out += r.angle ? ",\"converter\":\"angle\",\"unit\":"
                               : ",\"converter\":\"distance\",\"unit\":";
                AppendInt(out, r.unit);
                out += '}';
            }
            out += ']';
        }
        if (!entry.messages.empty()) {
            out += ",\"messages\":";
            AppendTexts(out, entry.messages);
        }
        out += '}';
        // The pretty writer places the element (comma, line break, indentation).
        m_json.RawValue("", 0, rapidjson::kObjectType);
        m_stream.Drain();
        m_out.Buffer() += out;
        m_out.Spill();
    }

    void EndFile(const FileSummary& file) override {
        m_json.EndArray();
        m_json.Key("messages");
        m_json.StartArray();
        for (const std::wstring& message : file.messages)
            RawText(message);
        m_json.EndArray();
        m_json.Key("warnings");
        m_json.StartArray();
        for (const FieldBookWarning& warning : file.warnings) {
            m_json.StartObject();
            m_json.Key("line");
            m_json.Uint64(warning.line);
            m_json.Key("kind");
            m_json.String(WarningKindName(warning.kind));
            m_json.Key("message");
            m_json.String(warning.message.data(), rapidjson::SizeType(warning.message.size()));
            m_json.EndObject();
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

    void End() override {
        m_json.EndArray();
        m_json.EndObject();
        m_stream.Put('\n');
        m_stream.Drain();
    }

private:
    void Spill() {
        m_stream.Drain();
        m_out.Spill();
    }

    void AppendRecordFields(std::string& out, const Entry& record) {
        out += ",\"name\":";
        AppendText(out, record.name);
        out += ",\"values\":{";
        bool first = true;
        for (std::size_t i = 0; i < kMeasuredCount; ++i) {
            if (!record.slots[i].present)
                continue;
            if (!first)
                out += ',';
            first = false;
            AppendKey(out, kOperations[i].key);
            AppendValue(out, record.slots[i], kOperations[i].quantity == Quantity::Angle);
        }
        out += '}';
        if (const Slot& point = record[Field::AzimuthPoint]; point.present) {
            out += ',';
            AppendKey(out, OperationOf(Field::Azimuth).key);
            out += "{\"point\":";
            AppendText(out, point.text);
            out += ",\"value\":";
            if (const Slot& azimuth = record[Field::Azimuth]; azimuth.present)
                AppendValue(out, azimuth, true);
            else
                out += "null";
            out += '}';
        }
        for (const Field field : {Field::Code, Field::Date, Field::Note}) {
            if (const Slot& slot = record[field]; slot.present) {
                out += ',';
                AppendKey(out, OperationOf(field).key);
                AppendText(out, slot.text);
            }
        }
    }

    void AppendValue(std::string& out, const Slot& v, bool angle) {
        out += "{\"value\":";
        AppendJsonNumber(out, v.value);
        out += angle ? ",\"unit\":\"deg\",\"read\":\"" : ",\"unit\":\"m\",\"read\":\"";
        out += ReadAsName(v.readAs);
        out += "\",\"text\":";
        AppendText(out, v.text);
        out += '}';
    }

    // "key": for the table's keys, which are plain ASCII.
    static void AppendKey(std::string& out, std::string_view key) {
        out += '"';
        out += key;
        out += "\":";
    }

    static void AppendInt(std::string& out, int value) {
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    // The shortest text that reads back as the same value, as a real number ("7000.0"); JSON
    // has no infinities, so those are null.
    static void AppendJsonNumber(std::string& out, double value) {
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
        const std::size_t start = out.size();
        AppendNumber(out, value);
        if (out.find_first_of(".e", start) == std::string::npos)
            out += ".0";
    }

    // A JSON string of the text in UTF-8. Most texts need no escape and go in as they are.
    void AppendText(std::string& out, const std::wstring& text) {
        const std::size_t start = out.size();
        out += '"';
        AppendValidUtf8(out, text);
        if (std::none_of(out.begin() + std::ptrdiff_t(start) + 1, out.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
            })) {
            out += '"';
            return;
        }
        m_escaped.Clear();
        m_escaper.Reset(m_escaped);
        m_escaper.String(out.data() + start + 1, rapidjson::SizeType(out.size() - start - 1));
        out.resize(start);
        out.append(m_escaped.GetString(), m_escaped.GetSize());
    }

    void RawText(const std::wstring& text) {
        m_line.clear();
        AppendText(m_line, text);
        m_json.RawValue(m_line.data(), m_line.size(), rapidjson::kStringType);
    }

    void AppendTexts(std::string& out, const std::vector<std::wstring>& texts) {
        out += '[';
        for (const std::wstring& text : texts) {
            if (&text != &texts.front())
                out += ',';
            AppendText(out, text);
        }
        out += ']';
    }

    Output& m_out;
    ChunkStream m_stream;
    rapidjson::PrettyWriter<ChunkStream> m_json;
    std::string m_line; // the entry being written
    rapidjson::StringBuffer m_escaped;
    rapidjson::Writer<rapidjson::StringBuffer> m_escaper;
};

} // namespace

std::unique_ptr<ReportWriter> NewJsonReport(Output& out, const ImportSettings& settings) {
    return std::make_unique<JsonReport>(out, settings);
}

} // namespace mv72::host
