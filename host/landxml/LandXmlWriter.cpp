/*
 * Builds one LandXML document from a field book's records. Survey text gathers in m_text and goes
 * to m_out in pieces through Spill and WriteOut. Each file's CgPoint elements go to the scratch
 * stream instead, and EndFile copies them after that file's Survey. Station opens an
 * InstrumentSetup and keeps m_setupReference, which each Observation copies. An observation with
 * no open setup becomes only a comment. MakeTexts must run before AddPoint and
 * AddRecordAttributes, which read m_texts. Comments go straight into m_text, while an element is
 * built in a scratch builder and appended afterwards, so a comment always precedes its element.
 */
#include "landxml/LandXmlWriter.h"

#include "kit/Text.h"
#include "markup/XmlText.h"
#include "points/FieldDate.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace mv72::host::landxml {
namespace {

using markup::CommentText;
using markup::PutEscaped;

// A CgPoints element requires unique names among its points; a repeated name opens a new group.
// Groups are capped so that the names to compare stay few whatever the file's size.
constexpr std::size_t kGroupSize = 64;
// This goes into a point's text before the point itself; it works because EndFile wraps the whole
// scratch content in a single CgPoints pair.
constexpr std::string_view kGroupBreak = "  </CgPoints>\n  <CgPoints>\n";

// What is written goes on in pieces of a few kilobytes: a stream call per element costs more
// than the element, while copying pieces much larger costs more per byte.
constexpr std::size_t kPiece = 2048;

// ComputedDesc strips this prefix and the closing quote from the record's desc to get back the
// escaped note.
constexpr std::string_view kDescStart = " desc=\"";

// The field book's date as ISO 8601, as points::IsoDate reads its UTF-8: only eight ASCII
// digits can be a date.
std::optional<std::string> IsoDate(std::wstring_view date) {
    constexpr std::size_t kSize = 8;
    if (date.size() != kSize)
        return std::nullopt;
    char digits[kSize];
    for (std::size_t i = 0; i < kSize; ++i) {
        // Any character other than a digit, including non-ASCII, is rejected before narrowing, so
        // the char cast cannot lose bits.
        if (date[i] < L'0' || date[i] > L'9')
            return std::nullopt;
        digits[i] = char(date[i]);
    }
    return points::IsoDate(std::string_view(digits, kSize));
}

// FNV-1a: names are short, and only told apart within a group.
std::uint32_t Hash(std::string_view text) {
    // These are FNV-1a's 32-bit offset basis and prime; unsigned overflow simply wraps.
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace

LandXmlWriter::LandXmlWriter(std::ostream& out, std::iostream& scratch, const Stamp& stamp,
                             bool severalFiles, int decimals)
    : m_out(out), m_scratch(scratch), m_severalFiles(severalFiles), m_decimals(decimals) {
    // Nothing reaches m_out here; the head waits in m_text until the first Spill or WriteOut.
    m_text.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" date=\"");
    PutEscaped(m_text, stamp.date);
    m_text.Put("\" time=\"");
    PutEscaped(m_text, stamp.time);
    m_text.Put("\" version=\"1.2\" language=\"English\" readOnly=\"false\">\n"
               "  <Units>\n"
               "    <Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\""
               " temperatureUnit=\"celsius\" pressureUnit=\"milliBars\""
               " angularUnit=\"decimal degrees\" directionUnit=\"decimal degrees\"/>\n"
               "  </Units>\n");
}

// Sends whatever is still pending when Finish was never called. After Finish, m_text is empty and
// nothing more is written.
LandXmlWriter::~LandXmlWriter() {
    if (m_text.Size() > 0)
        WriteOut();
}

void LandXmlWriter::CoordinateSystem(std::string_view name, std::optional<int> epsg,
                                     std::string_view identifier) {
    m_text.Put("  <CoordinateSystem");
    if (!name.empty()) {
        m_text.Put(" name=\"");
        PutEscaped(m_text, name);
        m_text.Put('"');
    }
    // Either branch leaves the attribute's quote open, and the line after the if closes it.
    if (epsg) {
        m_text.Put(" epsgCode=\"");
        m_text.PutInt(*epsg);
    } else {
        m_text.Put(" ogcWktCode=\"");
        PutEscaped(m_text, identifier);
    }
    m_text.Put("\"/>\n");
}

void LandXmlWriter::BeginFile(const std::string& path) {
    // Starting a file ends the previous one, so its points are copied out before the new Survey
    // begins.
    if (m_inFile)
        EndFile();
    m_inFile = true;
    m_path = path;
    // m_files numbers files from 1, for the instrument id and the "@n" suffix on point names.
    ++m_files;
    // The schema requires one instrument's details; the field book names none, so they say
    // nothing but that a total station took the survey (Corrections is required within).
    m_text.Put("  <Survey>\n"
               "    <SurveyHeader name=\"");
    PutEscaped(m_text, path);
    m_text.Put("\"/>\n"
               "    <Equipment>\n"
               "      <InstrumentDetails id=\"instrument");
    m_text.PutInt(m_files);
    m_text.Put("\">\n"
               "        <Corrections/>\n"
               "      </InstrumentDetails>\n"
               "    </Equipment>\n");
    Spill();
}

void LandXmlWriter::Station(const StationData& s) {
    // A new station closes the previous station's setup, if one is open.
    CloseSetup();
    MakeTexts(s.name, s.code, s.date, s.note);
    // hasPoint decides whether InstrumentPoint gets a pntRef, since a reference may only name a
    // CgPoint that was written.
    const bool hasPoint = AddPoint(s.line, {s.x, s.y, s.z, false}, m_texts.desc.View());
    // Attributes are made before anything is written, so that their comments come first.
    TextBuilder& e = m_element;
    e.Clear();
    e.Put("    <InstrumentSetup id=\"setup");
    // Setup ids run through the whole document and are never reset per file, so a setupID stays
    // unique across every Survey.
    e.PutInt(++m_setups);
    m_setupReference.Clear();
    m_setupReference.Put("      <RawObservation setupID=\"setup");
    m_setupReference.PutInt(m_setups);
    m_setupReference.Put('"');
    e.Put("\" stationName=\"");
    e.Put(m_texts.name.View());
    e.Put('"');
    // When the height is unusable, AddDouble has already put a comment into m_text, which still
    // lies ahead of this element.
    if (!AddDouble(e, " instrumentHeight=\"", s.instrumentHeight, s.line)) {
        // The schema requires an instrument height; the field book may not give one.
        Comment(s.line, "no instrument height for station \"" + Utf8(s.name) + "\", 0 written");
        e.Put(" instrumentHeight=\"0\"");
    }
    e.Put(">\n      <InstrumentPoint");
    AddRecordAttributes(e, hasPoint);
    // When the point was written, AddPoint already gave the date comment; otherwise it comes here,
    // once.
    if (!hasPoint)
        DateComment(s.line);
    e.Put(m_texts.stamp.View());
    e.Put("/>\n");
    TextBuilder& azimuth = m_attributes;
    azimuth.Clear();
    // The azimuth is built apart first, so a Backsight is opened only when there is a usable value
    // to go in it.
    if (AddDouble(azimuth, " azimuth=\"", s.azimuth, s.line)) {
        // The field book gives the direction to the pseudo-point, not a circle reading towards
        // it; the circle is taken as set to zero on it.
        e.Put("      <Backsight");
        e.Put(azimuth.View());
        e.Put(" circle=\"0\">\n");
        if (s.azimuthPoint) {
            e.Put("        <BacksightPoint name=\"");
            PutEscaped(e, *s.azimuthPoint);
            e.Put("\"/>\n");
        }
        e.Put("      </Backsight>\n");
    }
    m_text.Put(e.View());
    m_inSetup = true;
    Spill();
}

void LandXmlWriter::Observation(const ObservationData& o) {
    MakeTexts(o.name, o.code, o.date, o.note);
    const bool hasPoint = AddPoint(o.line, {o.x, o.y, o.z, false}, m_texts.desc.View());
    // The observation's own CgPoint is still written by the AddPoint above, even when there is no
    // setup.
    if (!m_inSetup) {
        Comment(o.line, "observation \"" + Utf8(o.name) + "\" before any station, left out");
    } else {
        // Attributes are made before anything is written, so that their comments come first,
        // one by one, so that comments on several values keep this order.
        TextBuilder& e = m_element;
        e.Clear();
        e.Put(m_setupReference.View());
        AddDouble(e, " targetHeight=\"", o.targetHeight, o.line);
        AddDouble(e, " horizAngle=\"", o.horizontalAngle, o.line);
        AddDouble(e, " zenithAngle=\"", o.verticalAngle, o.line);
        AddDouble(e, " slopeDistance=\"", o.slopeDistance, o.line);
        AddDouble(e, " horizDistance=\"", o.horizontalDistance, o.line);
        AddDouble(e, " vertDistance=\"", o.heightDifference, o.line);
        if (!hasPoint)
            DateComment(o.line);
        e.Put(m_texts.stamp.View());
        e.Put(">\n        <TargetPoint");
        AddRecordAttributes(e, hasPoint);
        e.Put("/>\n      </RawObservation>\n");
        m_text.Put(e.View());
    }
    if (o.computed && m_inFile) {
        const ComputedPlace& c = *o.computed;
        const std::optional<double> x = c.x, y = c.y;
        // The record's texts are reused, so this point has the same name as its observation's
        // point. When both are written, AddPoint's repeat check puts this one in a new CgPoints
        // group. x and y are copied into local optionals because Place holds references to
        // optionals.
        AddPoint(o.line, {x, y, c.z, true}, ComputedDesc(c.station));
    }
    Spill();
}

void LandXmlWriter::ComputedPoint(const ComputedPointData& c) {
    // Outside a file there is no Survey for the point to belong to, so it is dropped without a
    // comment.
    if (!m_inFile)
        return;
    MakeTexts(c.name);
    const std::optional<double> x = c.place.x, y = c.place.y;
    AddPoint(c.line, {x, y, c.place.z, true}, ComputedDesc(c.place.station));
    Spill();
}

void LandXmlWriter::Refused(int line, const std::string& text, const std::string& what) {
    Comment(line, "\"" + text + "\" refused for " + what + ", left out");
}

void LandXmlWriter::EndFile() {
    if (!m_inFile)
        return;
    CloseSetup();
    m_text.Put("  </Survey>\n");
    // A file with no points gets no CgPoints element at all.
    if (m_scratch.Size() > 0) {
        m_text.Put("  <CgPoints>\n");
        // The survey text must reach m_out before CopyTo appends the points, or they would come
        // ahead of their Survey.
        WriteOut();
        m_scratch.CopyTo(m_out, "the points of " + m_path);
        m_text.Put("  </CgPoints>\n");
        m_scratch.Clear();
    }
    // Group names start fresh for each file; the next file's points open their own CgPoints.
    m_group.Clear();
    m_inFile = false;
    Spill();
}

void LandXmlWriter::Finish() {
    if (m_finished)
        return;
    EndFile();
    m_text.Put("</LandXML>\n");
    WriteOut();
    m_out.flush();
    m_finished = true;
}

void LandXmlWriter::MakeTexts(std::wstring_view name, const std::optional<std::wstring_view>& code,
                              const std::optional<std::wstring_view>& date,
                              const std::optional<std::wstring_view>& note) {
    Texts& t = m_texts;
    t.name.Clear();
    // When the escaped name is byte for byte the UTF-8 name, the escaped text serves as the group
    // key. Otherwise the name is encoded apart into utf8.
    if (PutEscaped(t.name, name)) {
        t.key = t.name.View();
    } else {
        t.utf8.clear();
        AppendUtf8(t.utf8, name);
        t.key = t.utf8;
    }
    t.code.Clear();
    if (code) {
        t.code.Put(" code=\"");
        PutEscaped(t.code, *code);
        t.code.Put('"');
    }
    t.desc.Clear();
    if (note) {
        t.desc.Put(kDescStart);
        PutEscaped(t.desc, *note);
        t.desc.Put('"');
    }
    t.stamp.Clear();
    t.badDate.reset();
    if (date) {
        if (const auto day = IsoDate(*date)) {
            t.stamp.Put(" timeStamp=\"");
            t.stamp.Put(*day);
            t.stamp.Put("T00:00:00\"");
        } else {
            // Only the view is kept; it is valid during this record's call, which is when
            // DateComment reads it.
            t.badDate = date;
        }
    }
}

void LandXmlWriter::MakeTexts(std::string_view name) {
    Texts& t = m_texts;
    t.name.Clear();
    PutEscaped(t.name, name);
    // The name is already UTF-8, so it is the key as given.
    t.key = name;
    t.code.Clear();
    t.desc.Clear();
    t.stamp.Clear();
    t.badDate.reset();
}

void LandXmlWriter::CloseSetup() {
    if (m_inSetup)
        m_text.Put("    </InstrumentSetup>\n");
    m_inSetup = false;
}

void LandXmlWriter::Comment(int line, const std::string& text) {
    // The indent matches the element the comment comes before: inside a setup or directly in the
    // Survey.
    m_text.Put(m_inSetup ? "      <!-- line " : "    <!-- line ");
    m_text.PutInt(line);
    m_text.Put(": ");
    m_text.Put(CommentText(text));
    m_text.Put(" -->\n");
}

void LandXmlWriter::DateComment(int line) {
    if (m_texts.badDate)
        Comment(line, "date \"" + Utf8(*m_texts.badDate) +
                          "\" is no date of the form yyyymmdd, left out");
}

void LandXmlWriter::Spill() {
    // Small records pile up until there are at least 2048 bytes, then go out in one write.
    if (m_text.Size() >= kPiece)
        WriteOut();
}

void LandXmlWriter::WriteOut() {
    m_out.write(m_text.View().data(), std::streamsize(m_text.Size()));
    m_text.Clear();
}

bool LandXmlWriter::AddPoint(int line, const Place& place, std::string_view desc) {
    // Both checks run before the test, so a missing x and a non-finite y each still get their own
    // comment.
    const bool northing = Usable(place.x, "x", line), easting = Usable(place.y, "y", line);
    if (!northing || !easting)
        return false;
    const bool height = Usable(place.z, "z", line);
    TextBuilder& text = m_point;
    text.Clear();
    const std::uint32_t hash = Hash(m_texts.key);
    // A group that already holds 64 names, or one that holds this name (such as a second "1"), is
    // closed, and a new group opens before this point.
    if (m_group.Size() == kGroupSize || m_group.Has(m_texts.key, hash)) {
        text.Put(kGroupBreak);
        m_group.Clear();
    }
    m_group.Add(m_texts.key, hash);
    text.Put("    <CgPoint");
    AddPointName(text, " name=\"");
    text.Put(m_texts.code.View());
    text.Put(desc);
    // The date comment goes into m_text, in the survey part, while the point itself goes to
    // scratch.
    DateComment(line);
    text.Put(m_texts.stamp.View());
    text.Put('>');
    const auto coordinate = [&](double value) {
        if (place.computed)
            text.PutFixed(value, m_decimals);
        else
            text.PutExact(value);
    };
    coordinate(*place.x);
    text.Put(' ');
    coordinate(*place.y);
    if (height) {
        text.Put(' ');
        coordinate(*place.z);
    }
    text.Put("</CgPoint>\n");
    // This is the only place a point reaches the scratch stream; the group break, if any, goes
    // with it.
    m_scratch.Write(text.View());
    return true;
}

std::string_view LandXmlWriter::ComputedDesc(std::string_view station) {
    // The note as the record's own desc holds it, escaped.
    const std::string_view desc = m_texts.desc.View();
    // A station's observations come one after another: its name is escaped once for them.
    if (station != m_station) {
        m_station.assign(station);
        m_stationEscaped.Clear();
        PutEscaped(m_stationEscaped, station);
    }
    m_desc.Clear();
    m_desc.Put(" desc=\"computed from station ");
    m_desc.Put(m_stationEscaped.View());
    if (!desc.empty()) {
        m_desc.Put(": ");
        // For a desc of ` desc="a&amp;b"`, the 7-character prefix and the final quote are cut
        // away, leaving the note `a&amp;b`, already escaped.
        m_desc.Put(desc.substr(kDescStart.size(), desc.size() - kDescStart.size() - 1));
    }
    m_desc.Put('"');
    return m_desc.View();
}

void LandXmlWriter::AddPointName(TextBuilder& to, std::string_view attribute) const {
    to.Put(attribute);
    to.Put(m_texts.name.View());
    // In a document of several files, a name such as 1 becomes 1@2 in the second file, so that
    // pntRef stays unique.
    if (m_severalFiles) {
        to.Put('@');
        to.PutInt(m_files);
    }
    to.Put('"');
}

void LandXmlWriter::AddRecordAttributes(TextBuilder& to, bool reference) {
    to.Put(" name=\"");
    to.Put(m_texts.name.View());
    to.Put('"');
    if (reference)
        AddPointName(to, " pntRef=\"");
    to.Put(m_texts.code.View());
    to.Put(m_texts.desc.View());
}

bool LandXmlWriter::Usable(const std::optional<double>& value, std::string_view name, int line) {
    if (!value)
        return false;
    // A missing value fails silently, while a NaN or infinite one gets a comment saying it was
    // left out.
    if (!std::isfinite(*value)) {
        Comment(line, "value for " + std::string(name) + " out of range, left out");
        return false;
    }
    return true;
}

template <std::size_t N>
bool LandXmlWriter::AddDouble(TextBuilder& to, const char (&attribute)[N],
                              const std::optional<double>& value, int line) {
    // For " horizAngle=\"", N is 14 and size is 13. Dropping the leading space and the trailing
    // `="` leaves the 10 characters of horizAngle for the comment.
    constexpr std::size_t size = N - 1;
    // The value's name lies between the space and `="`.
    if (!Usable(value, std::string_view(attribute + 1, size - 3), line))
        return false;
    // One Room call covers the attribute, the longest number and the closing quote, so the writes
    // that follow need no further checks.
    char* at = to.Room(size + kFixedRoom + 1);
    std::memcpy(at, attribute, size);
    at = PutExact(at + size, *value);
    *at++ = '"';
    to.Advance(at);
    return true;
}

LandXmlWriter::GroupNames::GroupNames() {
    Clear();
}

bool LandXmlWriter::GroupNames::Has(std::string_view name, std::uint32_t hash) const {
    // Linear probing: 0 marks an empty slot. The loop ends because a group holds at most 64 names
    // in 128 slots, so an empty slot always remains.
    for (std::size_t i = hash & (kSlots - 1); m_slots[i] != 0; i = (i + 1) & (kSlots - 1)) {
        const Entry& entry = m_entries[m_slots[i] - 1];
        // The hash is compared first, so the stored bytes are read only on a hash match.
        if (entry.hash == hash && m_names.View().substr(entry.at, entry.size) == name)
            return true;
    }
    return false;
}

void LandXmlWriter::GroupNames::Add(std::string_view name, std::uint32_t hash) {
    std::size_t i = hash & (kSlots - 1);
    // Add does not look for duplicates; AddPoint calls Has first and clears the group on a repeat.
    while (m_slots[i] != 0)
        i = (i + 1) & (kSlots - 1);
    m_entries.push_back({hash, std::uint32_t(m_names.Size()), std::uint32_t(name.size())});
    m_names.Put(name);
    // The index plus one is at most 64, so it fits an unsigned char, and 0 stays free to mean
    // empty.
    m_slots[i] = static_cast<unsigned char>(m_entries.size());
}

void LandXmlWriter::GroupNames::Clear() {
    std::memset(m_slots, 0, sizeof m_slots);
    m_entries.clear();
    m_names.Clear();
}

} // namespace mv72::host::landxml
