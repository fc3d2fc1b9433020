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
constexpr std::string_view kGroupBreak = "  </CgPoints>\n  <CgPoints>\n";

// What is written goes on in pieces of a few kilobytes: a stream call per element costs more
// than the element, while copying pieces much larger costs more per byte.
constexpr std::size_t kPiece = 2048;

constexpr std::string_view kDescStart = " desc=\"";

// The field book's date as ISO 8601, as points::IsoDate reads its UTF-8: only eight ASCII
// digits can be a date.
std::optional<std::string> IsoDate(std::wstring_view date) {
    constexpr std::size_t kSize = 8;
    if (date.size() != kSize)
        return std::nullopt;
    char digits[kSize];
    for (std::size_t i = 0; i < kSize; ++i) {
        if (date[i] < L'0' || date[i] > L'9')
            return std::nullopt;
        digits[i] = char(date[i]);
    }
    return points::IsoDate(std::string_view(digits, kSize));
}

// FNV-1a: names are short, and only told apart within a group.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace

LandXmlWriter::LandXmlWriter(std::ostream& out, std::iostream& scratch, const Stamp& stamp,
                             bool severalFiles, int decimals)
    : out_(out), scratch_(scratch), severalFiles_(severalFiles), decimals_(decimals) {
    text_.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" date=\"");
    PutEscaped(text_, stamp.date);
    text_.Put("\" time=\"");
    PutEscaped(text_, stamp.time);
    text_.Put("\" version=\"1.2\" language=\"English\" readOnly=\"false\">\n"
              "  <Units>\n"
              "    <Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\""
              " temperatureUnit=\"celsius\" pressureUnit=\"milliBars\""
              " angularUnit=\"decimal degrees\" directionUnit=\"decimal degrees\"/>\n"
              "  </Units>\n");
}

LandXmlWriter::~LandXmlWriter() {
    if (text_.Size() > 0)
        WriteOut();
}

void LandXmlWriter::CoordinateSystem(std::string_view name, std::optional<int> epsg,
                                     std::string_view identifier) {
    text_.Put("  <CoordinateSystem");
    if (!name.empty()) {
        text_.Put(" name=\"");
        PutEscaped(text_, name);
        text_.Put('"');
    }
    if (epsg) {
        text_.Put(" epsgCode=\"");
        text_.PutInt(*epsg);
    } else {
        text_.Put(" ogcWktCode=\"");
        PutEscaped(text_, identifier);
    }
    text_.Put("\"/>\n");
}

void LandXmlWriter::BeginFile(const std::string& path) {
    if (inFile_)
        EndFile();
    inFile_ = true;
    path_ = path;
    ++files_;
    // The schema requires one instrument's details; the field book names none, so they say
    // nothing but that a total station took the survey (Corrections is required within).
    text_.Put("  <Survey>\n"
              "    <SurveyHeader name=\"");
    PutEscaped(text_, path);
    text_.Put("\"/>\n"
              "    <Equipment>\n"
              "      <InstrumentDetails id=\"instrument");
    text_.PutInt(files_);
    text_.Put("\">\n"
              "        <Corrections/>\n"
              "      </InstrumentDetails>\n"
              "    </Equipment>\n");
    Spill();
}

void LandXmlWriter::Station(const StationData& s) {
    CloseSetup();
    MakeTexts(s.name, s.code, s.date, s.note);
    const bool hasPoint = AddPoint(s.line, {s.x, s.y, s.z, false}, texts_.desc.View());
    // Attributes are made before anything is written, so that their comments come first.
    TextBuilder& e = element_;
    e.Clear();
    e.Put("    <InstrumentSetup id=\"setup");
    e.PutInt(++setups_);
    setupReference_.Clear();
    setupReference_.Put("      <RawObservation setupID=\"setup");
    setupReference_.PutInt(setups_);
    setupReference_.Put('"');
    e.Put("\" stationName=\"");
    e.Put(texts_.name.View());
    e.Put('"');
    if (!AddDouble(e, " instrumentHeight=\"", s.instrumentHeight, s.line)) {
        // The schema requires an instrument height; the field book may not give one.
        Comment(s.line, "no instrument height for station \"" + Utf8(s.name) + "\", 0 written");
        e.Put(" instrumentHeight=\"0\"");
    }
    e.Put(">\n      <InstrumentPoint");
    AddRecordAttributes(e, hasPoint);
    if (!hasPoint)
        DateComment(s.line);
    e.Put(texts_.stamp.View());
    e.Put("/>\n");
    TextBuilder& azimuth = attributes_;
    azimuth.Clear();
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
    text_.Put(e.View());
    inSetup_ = true;
    Spill();
}

void LandXmlWriter::Observation(const ObservationData& o) {
    MakeTexts(o.name, o.code, o.date, o.note);
    const bool hasPoint = AddPoint(o.line, {o.x, o.y, o.z, false}, texts_.desc.View());
    if (!inSetup_) {
        Comment(o.line, "observation \"" + Utf8(o.name) + "\" before any station, left out");
    } else {
        // Attributes are made before anything is written, so that their comments come first,
        // one by one, so that comments on several values keep this order.
        TextBuilder& e = element_;
        e.Clear();
        e.Put(setupReference_.View());
        AddDouble(e, " targetHeight=\"", o.targetHeight, o.line);
        AddDouble(e, " horizAngle=\"", o.horizontalAngle, o.line);
        AddDouble(e, " zenithAngle=\"", o.verticalAngle, o.line);
        AddDouble(e, " slopeDistance=\"", o.slopeDistance, o.line);
        AddDouble(e, " horizDistance=\"", o.horizontalDistance, o.line);
        AddDouble(e, " vertDistance=\"", o.heightDifference, o.line);
        if (!hasPoint)
            DateComment(o.line);
        e.Put(texts_.stamp.View());
        e.Put(">\n        <TargetPoint");
        AddRecordAttributes(e, hasPoint);
        e.Put("/>\n      </RawObservation>\n");
        text_.Put(e.View());
    }
    if (o.computed && inFile_) {
        const ComputedPlace& c = *o.computed;
        const std::optional<double> x = c.x, y = c.y;
        AddPoint(o.line, {x, y, c.z, true}, ComputedDesc(c.station));
    }
    Spill();
}

void LandXmlWriter::ComputedPoint(const ComputedPointData& c) {
    if (!inFile_)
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
    if (!inFile_)
        return;
    CloseSetup();
    text_.Put("  </Survey>\n");
    if (scratch_.Size() > 0) {
        text_.Put("  <CgPoints>\n");
        WriteOut();
        scratch_.CopyTo(out_, "the points of " + path_);
        text_.Put("  </CgPoints>\n");
        scratch_.Clear();
    }
    group_.Clear();
    inFile_ = false;
    Spill();
}

void LandXmlWriter::Finish() {
    if (finished_)
        return;
    EndFile();
    text_.Put("</LandXML>\n");
    WriteOut();
    out_.flush();
    finished_ = true;
}

void LandXmlWriter::MakeTexts(std::wstring_view name, const std::optional<std::wstring_view>& code,
                              const std::optional<std::wstring_view>& date,
                              const std::optional<std::wstring_view>& note) {
    Texts& t = texts_;
    t.name.Clear();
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
            t.badDate = date;
        }
    }
}

void LandXmlWriter::MakeTexts(std::string_view name) {
    Texts& t = texts_;
    t.name.Clear();
    PutEscaped(t.name, name);
    t.key = name;
    t.code.Clear();
    t.desc.Clear();
    t.stamp.Clear();
    t.badDate.reset();
}

void LandXmlWriter::CloseSetup() {
    if (inSetup_)
        text_.Put("    </InstrumentSetup>\n");
    inSetup_ = false;
}

void LandXmlWriter::Comment(int line, const std::string& text) {
    text_.Put(inSetup_ ? "      <!-- line " : "    <!-- line ");
    text_.PutInt(line);
    text_.Put(": ");
    text_.Put(CommentText(text));
    text_.Put(" -->\n");
}

void LandXmlWriter::DateComment(int line) {
    if (texts_.badDate)
        Comment(line,
                "date \"" + Utf8(*texts_.badDate) + "\" is no date of the form yyyymmdd, left out");
}

void LandXmlWriter::Spill() {
    if (text_.Size() >= kPiece)
        WriteOut();
}

void LandXmlWriter::WriteOut() {
    out_.write(text_.View().data(), std::streamsize(text_.Size()));
    text_.Clear();
}

bool LandXmlWriter::AddPoint(int line, const Place& place, std::string_view desc) {
    const bool northing = Usable(place.x, "x", line), easting = Usable(place.y, "y", line);
    if (!northing || !easting)
        return false;
    const bool height = Usable(place.z, "z", line);
    TextBuilder& text = point_;
    text.Clear();
    const std::uint32_t hash = Hash(texts_.key);
    if (group_.Size() == kGroupSize || group_.Has(texts_.key, hash)) {
        text.Put(kGroupBreak);
        group_.Clear();
    }
    group_.Add(texts_.key, hash);
    text.Put("    <CgPoint");
    AddPointName(text, " name=\"");
    text.Put(texts_.code.View());
    text.Put(desc);
    DateComment(line);
    text.Put(texts_.stamp.View());
    text.Put('>');
    const auto coordinate = [&](double value) {
        if (place.computed)
            text.PutFixed(value, decimals_);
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
    scratch_.Write(text.View());
    return true;
}

std::string_view LandXmlWriter::ComputedDesc(std::string_view station) {
    // The note as the record's own desc holds it, escaped.
    const std::string_view desc = texts_.desc.View();
    // A station's observations come one after another: its name is escaped once for them.
    if (station != station_) {
        station_.assign(station);
        stationEscaped_.Clear();
        PutEscaped(stationEscaped_, station);
    }
    desc_.Clear();
    desc_.Put(" desc=\"computed from station ");
    desc_.Put(stationEscaped_.View());
    if (!desc.empty()) {
        desc_.Put(": ");
        desc_.Put(desc.substr(kDescStart.size(), desc.size() - kDescStart.size() - 1));
    }
    desc_.Put('"');
    return desc_.View();
}

void LandXmlWriter::AddPointName(TextBuilder& to, std::string_view attribute) const {
    to.Put(attribute);
    to.Put(texts_.name.View());
    if (severalFiles_) {
        to.Put('@');
        to.PutInt(files_);
    }
    to.Put('"');
}

void LandXmlWriter::AddRecordAttributes(TextBuilder& to, bool reference) {
    to.Put(" name=\"");
    to.Put(texts_.name.View());
    to.Put('"');
    if (reference)
        AddPointName(to, " pntRef=\"");
    to.Put(texts_.code.View());
    to.Put(texts_.desc.View());
}

bool LandXmlWriter::Usable(const std::optional<double>& value, std::string_view name, int line) {
    if (!value)
        return false;
    if (!std::isfinite(*value)) {
        Comment(line, "value for " + std::string(name) + " out of range, left out");
        return false;
    }
    return true;
}

template <std::size_t N>
bool LandXmlWriter::AddDouble(TextBuilder& to, const char (&attribute)[N],
                              const std::optional<double>& value, int line) {
    constexpr std::size_t size = N - 1;
    // The value's name lies between the space and `="`.
    if (!Usable(value, std::string_view(attribute + 1, size - 3), line))
        return false;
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
    for (std::size_t i = hash & (kSlots - 1); slots_[i] != 0; i = (i + 1) & (kSlots - 1)) {
        const Entry& entry = entries_[slots_[i] - 1];
        if (entry.hash == hash && names_.View().substr(entry.at, entry.size) == name)
            return true;
    }
    return false;
}

void LandXmlWriter::GroupNames::Add(std::string_view name, std::uint32_t hash) {
    std::size_t i = hash & (kSlots - 1);
    while (slots_[i] != 0)
        i = (i + 1) & (kSlots - 1);
    entries_.push_back({hash, std::uint32_t(names_.Size()), std::uint32_t(name.size())});
    names_.Put(name);
    slots_[i] = static_cast<unsigned char>(entries_.size());
}

void LandXmlWriter::GroupNames::Clear() {
    std::memset(slots_, 0, sizeof slots_);
    entries_.clear();
    names_.Clear();
}

} // namespace mv72::host::landxml
