/*
 * Writes points as KML placemarks to a stream as they arrive. The constructor writes the head with
 * its styles and schema. BeginFile closes any open folder and opens one named by the path. Add
 * builds a single placemark in the reused m_text, and Write sends that buffer in one stream call.
 * Finish closes the last folder and the document, and the m_finished flag makes any later call
 * write nothing.
 */
#include "kml/KmlWriter.h"

#include "markup/XmlText.h"
#include "points/FieldDate.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

namespace mv72::host::kml {

namespace {

// The schema's id, which each placemark's SchemaData names.
constexpr std::string_view kSchema = "mv72_point";

// Stations red triangles' colour and larger, the other points blue (KML colours are
// aabbggrr).
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
    "<Document>\n"
    "<Style id=\"station\"><IconStyle><color>ff0000ff</color><scale>1.2</scale></IconStyle>"
    "<LabelStyle><color>ff0000ff</color></LabelStyle></Style>\n"
    "<Style id=\"point\"><IconStyle><color>ffff0000</color><scale>0.7</scale></IconStyle>"
    "<LabelStyle><scale>0.8</scale></LabelStyle></Style>\n"
    "<Schema name=\"mv72_point\" id=\"mv72_point\">"
    "<SimpleField type=\"string\" name=\"code\"/>"
    "<SimpleField type=\"string\" name=\"note\"/>"
    "<SimpleField type=\"string\" name=\"date\"/>"
    "<SimpleField type=\"string\" name=\"station\"/>"
    "<SimpleField type=\"string\" name=\"origin\"/>"
    "<SimpleField type=\"double\" name=\"height\"/>"
    "</Schema>\n";

// Only the value is escaped: the name goes out as given, and every caller here passes a fixed
// field name.
void PutData(TextBuilder& out, std::string_view name, std::string_view value) {
    out.Put("<SimpleData name=\"");
    out.Put(name);
    out.Put("\">");
    markup::PutEscaped(out, value);
    out.Put("</SimpleData>");
}

} // namespace

KmlWriter::KmlWriter(std::ostream& out, int decimals) : m_out(out), m_decimals(decimals) {
    m_out << kHead;
}

void KmlWriter::BeginFile(const std::string& path) {
    m_text.Clear();
    // The first folder has nothing before it to close; each later call closes the previous folder
    // before opening its own.
    if (m_inFolder)
        m_text.Put("</Folder>\n");
    m_text.Put("<Folder><name>");
    markup::PutEscaped(m_text, path);
    m_text.Put("</name>\n");
    m_inFolder = true;
    Write();
}

void KmlWriter::Add(const points::Point& p) {
    // The check comes before Clear and Write, so a point with a NaN or infinite coordinate leaves
    // no trace in the output.
    if (!std::isfinite(p.place.x) || !std::isfinite(p.place.y))
        return;
    TextBuilder& out = m_text;
    out.Clear();
    const bool station = p.kind == points::Kind::Station;
    out.Put("<Placemark><name>");
    markup::PutEscaped(out, p.name);
    out.Put(station ? "</name><styleUrl>#station</styleUrl>"
                    : "</name><styleUrl>#point</styleUrl>");
    out.Put("<ExtendedData><SchemaData schemaUrl=\"#");
    out.Put(kSchema);
    out.Put("\">");
    if (p.code)
        PutData(out, "code", *p.code);
    if (p.note)
        PutData(out, "note", *p.note);
    if (p.date) {
        // When the book's date is not a valid yyyymmdd date, IsoDate gives nothing and the text is
        // written as the book had it.
        const std::optional<std::string> iso = points::IsoDate(*p.date);
        PutData(out, "date", iso ? *iso : *p.date);
    }
    if (!p.station.empty())
        PutData(out, "station", p.station);
    PutData(out, "origin", p.IsComputed() ? "computed" : "measured");
    // Height is written only when present and finite; a computed one is rounded to m_decimals
    // places, while a measured one keeps its digits through PutExact.
    if (p.place.z && std::isfinite(*p.place.z)) {
        out.Put("<SimpleData name=\"height\">");
        if (p.IsComputed())
            out.PutFixed(*p.place.z, m_decimals);
        else
            out.PutExact(*p.place.z);
        out.Put("</SimpleData>");
    }
    out.Put("</SchemaData></ExtendedData><Point><altitudeMode>clampToGround</altitudeMode>"
            "<coordinates>");
    // KML wants longitude before latitude, and the place holds longitude as y, so y is written
    // first.
    out.PutFixed(p.place.y, kDegrees);
    out.Put(',');
    out.PutFixed(p.place.x, kDegrees);
    out.Put("</coordinates></Point></Placemark>\n");
    Write();
}

void KmlWriter::Finish() {
    if (m_finished)
        return;
    if (m_inFolder)
        m_out << "</Folder>\n";
    m_out << "</Document>\n</kml>\n";
    m_out.flush();
    m_finished = true;
}

void KmlWriter::Write() {
    m_out.write(m_text.View().data(), std::streamsize(m_text.Size()));
}

} // namespace mv72::host::kml
