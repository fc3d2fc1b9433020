/*
 * Streams a GeoJSON FeatureCollection to the output point by point, so memory does not grow with
 * the number of points. Each feature's text is built in one TextBuilder, kept behind a pointer and
 * reused, and written with a single write. The constructor writes the collection's opening, and
 * its crs member unless the points are longitudes and latitudes. Add writes one feature, with a
 * comma before every feature but the first. Finish closes the array and the object, and only once.
 * Strings go through PutValidString, and a text that is not valid UTF-8 is first rebuilt into
 * valid UTF-8.
 */
#include "geojson/GeoJsonWriter.h"

#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "points/FieldDate.h"

#include <cmath>
#include <ostream>
#include <string>

namespace mv72::host::geojson {
namespace {

// A JSON string as RapidJSON's writer puts it (the same escapes, so the same bytes), written
// at a pointer: a feature has half a dozen texts. False, with nothing written, where the text
// is no valid UTF-8.
bool PutValidString(TextBuilder& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Remembered so that, on invalid UTF-8, the builder can be cut back to before the opening
    // quote and leave nothing written.
    const std::size_t start = out.Size();
    out.Put('"');
    // `run` marks the first byte not yet copied, so that a stretch of characters needing no escape
    // is copied by one Put in `flush`.
    const auto* run = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = run + text.size();
    const auto flush = [&](const unsigned char* upTo) {
        out.Put(std::string_view(reinterpret_cast<const char*>(run), std::size_t(upTo - run)));
    };
    for (const unsigned char* at = run; at != end;) {
        const unsigned char c = *at;
        if (c >= 0x80) {
            // A byte of 0x80 or more starts a multibyte sequence. A valid one stays in the run and
            // is copied as it is; a length of 0 makes the whole string fail.
            const std::size_t length = Utf8SequenceLength(at, end);
            if (length == 0) {
                out.Cut(start);
                return false;
            }
            at += length;
            continue;
        }
        // Printable ASCII other than the quote and the backslash needs no escape.
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++at;
            continue;
        }
        // Copy the pending run before writing the escape that replaces this byte.
        flush(at);
        switch (c) {
        case '"':
            out.Put("\\\"");
            break;
        case '\\':
            out.Put("\\\\");
            break;
        case '\b':
            out.Put("\\b");
            break;
        case '\t':
            out.Put("\\t");
            break;
        case '\n':
            out.Put("\\n");
            break;
        case '\f':
            out.Put("\\f");
            break;
        case '\r':
            out.Put("\\r");
            break;
        default:
            out.Put("\\u00");
            out.Put(kHex[c >> 4]);
            out.Put(kHex[c & 15]);
        }
        // The escaped byte was written as its escape, so the next run starts just after it.
        run = ++at;
    }
    flush(end);
    out.Put('"');
    return true;
}

// Texts reach the document as valid UTF-8 whatever the field book held.
void PutString(TextBuilder& out, std::string_view text) {
    // Most texts are valid and take one pass. Otherwise the text is rebuilt by way of Wide and
    // AppendValidUtf8, and the rebuilt text is written instead.
    if (PutValidString(out, text))
        return;
    std::string valid;
    AppendValidUtf8(valid, Wide(text));
    PutValidString(out, valid);
}

// `key` carries its own leading comma and colon. An absent value is written as JSON null, so every
// feature has every property.
void PutProperty(TextBuilder& out, std::string_view key,
                 const std::optional<std::string_view>& value) {
    out.Put(key);
    if (value)
        PutString(out, *value);
    else
        out.Put("null");
}

// The view borrows from `text`, so it is usable only while that optional string lives.
std::optional<std::string_view> View(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

} // namespace

// One feature's text, kept from one feature to the next.
struct GeoJsonWriter::Buffers {
    TextBuilder text;
};
GeoJsonWriter::~GeoJsonWriter() = default;

// An EPSG code becomes a URN: 32635 gives "urn:ogc:def:crs:EPSG::32635". Without a code the crs
// stays empty, and the constructor below writes kLocalCrs.
GeoJsonWriter::GeoJsonWriter(std::ostream& out, std::optional<int> epsg, int decimals)
    : GeoJsonWriter(out,
                    Placement{epsg ? std::optional<std::string>("urn:ogc:def:crs:EPSG::" +
                                                                std::to_string(*epsg))
                                   : std::nullopt},
                    decimals) {}

GeoJsonWriter::GeoJsonWriter(std::ostream& out, const Placement& placement, int decimals)
    : m_out(out), m_buffers(std::make_unique<Buffers>()), m_decimals(decimals),
      m_longitudeLatitude(placement.longitudeLatitude) {
    TextBuilder& text = m_buffers->text;
    text.Put("{\"type\":\"FeatureCollection\",\n");
    // A longitude and latitude collection gets no crs member, as RFC 7946 has none.
    if (!m_longitudeLatitude) {
        text.Put("\"crs\":{\"type\":\"name\",\"properties\":{\"name\":");
        PutString(text, placement.crs ? std::string_view(*placement.crs) : kLocalCrs);
        text.Put("}},\n");
    }
    text.Put("\"features\":[");
    m_out.write(text.View().data(), std::streamsize(text.Size()));
}

void GeoJsonWriter::Add(const points::Point& p) {
    // A skipped point writes nothing and leaves m_first as it is, so the next written feature
    // still gets the right separator.
    if (!std::isfinite(p.place.x) || !std::isfinite(p.place.y))
        return;
    TextBuilder& out = m_buffers->text;
    out.Clear();
    out.Put(m_first ? "\n" : ",\n");
    out.Put("{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[");
    // Longitudes and latitudes get kDegrees places. Computed points, and placed coordinates of
    // transformed points, get m_decimals. Everything else is written exactly, including the height
    // of a transformed point the field book measured.
    const auto coordinate = [&](double value, bool placed) {
        if (placed && m_longitudeLatitude)
            out.PutFixed(value, kDegrees);
        else if (p.IsComputed() || (placed && p.transformed))
            out.PutFixed(value, m_decimals);
        else
            out.PutExact(value);
    };
    // The book's Y comes first and its X second, giving [easting, northing].
    coordinate(p.place.y, true);
    out.Put(',');
    coordinate(p.place.x, true);
    // A missing or non-finite height is left out, not written as 0.
    const bool height = p.place.z && std::isfinite(*p.place.z);
    // In longitude and latitude mode the height goes into the "height" property, not into the
    // coordinates.
    if (height && !m_longitudeLatitude) {
        out.Put(',');
        coordinate(*p.place.z, false);
    }
    out.Put("]},\"properties\":{\"name\":");
    PutString(out, p.name);
    PutProperty(out, ",\"code\":", View(p.code));
    PutProperty(out, ",\"note\":", View(p.note));
    // The shown date is held in a local string so that the view passed below stays valid until it
    // is written.
    const std::optional<std::string> date =
        p.date ? std::optional<std::string>(points::ShownDate(*p.date)) : std::nullopt;
    PutProperty(out, ",\"date\":", View(date));
    // A point with an empty station name gets null.
    PutProperty(out, ",\"station\":",
                p.station.empty() ? std::nullopt : std::optional<std::string_view>(p.station));
    out.Put(p.kind == points::Kind::Station ? ",\"kind\":\"station\""
                                            : ",\"kind\":\"observation\"");
    out.Put(p.IsComputed() ? ",\"origin\":\"computed\"" : ",\"origin\":\"measured\"");
    if (m_longitudeLatitude) {
        out.Put(",\"height\":");
        if (height)
            coordinate(*p.place.z, false);
        else
            out.Put("null");
    }
    out.Put("}}");
    m_out.write(out.View().data(), std::streamsize(out.Size()));
    m_first = false;
}

void GeoJsonWriter::Finish() {
    // Calling Finish again does nothing, so the array is closed only once.
    if (m_finished)
        return;
    m_out << "\n]}\n";
    m_out.flush();
    m_finished = true;
}

} // namespace mv72::host::geojson
