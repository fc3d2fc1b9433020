#include "geojson/GeoJsonWriter.h"

#include "kit/Text.h"
#include "points/FieldDate.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <ostream>

namespace mv72::host::geojson {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Texts reach the document as valid UTF-8 whatever the field book held; RapidJSON escapes
// what JSON requires. Valid text, nearly all of it, goes straight through.
void Text(Writer& writer, std::string_view text) {
    if (IsValidUtf8(text)) {
        writer.String(text.data(), rapidjson::SizeType(text.size()));
        return;
    }
    std::string valid;
    AppendValidUtf8(valid, Wide(text));
    writer.String(valid.data(), rapidjson::SizeType(valid.size()));
}

void Property(Writer& writer, const char* key, const std::optional<std::string_view>& value) {
    writer.Key(key);
    if (value)
        Text(writer, *value);
    else
        writer.Null();
}

std::optional<std::string_view> View(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

} // namespace

// One feature's text and its writer, kept from one feature to the next.
struct GeoJsonWriter::Buffers {
    rapidjson::StringBuffer text;
    Writer writer{text};
};

GeoJsonWriter::~GeoJsonWriter() = default;

GeoJsonWriter::GeoJsonWriter(std::ostream& out, std::optional<int> epsg)
    : out_(out), buffers_(std::make_unique<Buffers>()) {
    out_ << "{\"type\":\"FeatureCollection\",\n";
    if (epsg)
        out_ << "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::"
             << *epsg << "\"}},\n";
    out_ << "\"features\":[";
}

void GeoJsonWriter::Add(const points::Point& p) {
    if (!std::isfinite(p.place.x) || !std::isfinite(p.place.y))
        return;
    rapidjson::StringBuffer& buffer = buffers_->text;
    buffer.Clear();
    Writer& writer = buffers_->writer;
    writer.Reset(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String("Feature");
    writer.Key("geometry");
    writer.StartObject();
    writer.Key("type");
    writer.String("Point");
    writer.Key("coordinates");
    writer.StartArray();
    writer.Double(p.place.y);
    writer.Double(p.place.x);
    if (p.place.z && std::isfinite(*p.place.z))
        writer.Double(*p.place.z);
    writer.EndArray();
    writer.EndObject();
    writer.Key("properties");
    writer.StartObject();
    writer.Key("name");
    Text(writer, p.name);
    Property(writer, "code", View(p.code));
    Property(writer, "note", View(p.note));
    std::optional<std::string> iso = p.date ? points::IsoDate(*p.date) : std::nullopt;
    Property(writer, "date", iso ? View(iso) : View(p.date));
    Property(writer, "station",
             p.station.empty() ? std::nullopt : std::optional<std::string_view>(p.station));
    writer.Key("kind");
    writer.String(p.kind == points::Kind::Station ? "station" : "observation");
    writer.Key("origin");
    writer.String(p.kind == points::Kind::Computed ? "computed" : "measured");
    writer.EndObject();
    writer.EndObject();
    out_ << (first_ ? "\n" : ",\n");
    out_.write(buffer.GetString(), std::streamsize(buffer.GetSize()));
    first_ = false;
}

void GeoJsonWriter::Finish() {
    if (finished_)
        return;
    out_ << "\n]}\n";
    out_.flush();
    finished_ = true;
}

} // namespace mv72::host::geojson
