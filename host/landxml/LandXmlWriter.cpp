#include "landxml/LandXmlWriter.h"

#include "kit/Text.h"
#include "markup/XmlText.h"
#include "points/FieldDate.h"

#include <cmath>
#include <ostream>
#include <string>

namespace mv72::host::landxml {
namespace {

using markup::CommentText;
using markup::Escaped;
using markup::PutEscaped;

// A CgPoints element requires unique names among its points; a repeated name opens a new group.
// Groups are capped so that the names to compare stay few whatever the file's size.
constexpr std::size_t kGroupSize = 64;
constexpr const char* kGroupBreak = "  </CgPoints>\n  <CgPoints>\n";

// ` name="value"`, escaped, when there is a value.
void AddText(TextBuilder& to, std::string_view name, const std::optional<std::string_view>& value) {
    if (!value)
        return;
    to.Put(' ');
    to.Put(name);
    to.Put("=\"");
    PutEscaped(to, *value);
    to.Put('"');
}

void Write(std::ostream& out, const TextBuilder& text) {
    out.write(text.View().data(), std::streamsize(text.Size()));
}

} // namespace

LandXmlWriter::LandXmlWriter(std::ostream& out, std::iostream& scratch, const Stamp& stamp,
                             bool severalFiles, int decimals)
    : out_(out), scratch_(scratch), severalFiles_(severalFiles), decimals_(decimals) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" date=\""
         << Escaped(stamp.date) << "\" time=\"" << Escaped(stamp.time)
         << "\" version=\"1.2\" language=\"English\" readOnly=\"false\">\n"
         << "  <Units>\n"
         << "    <Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" volumeUnit=\"cubicMeter\""
            " temperatureUnit=\"celsius\" pressureUnit=\"milliBars\""
            " angularUnit=\"decimal degrees\" directionUnit=\"decimal degrees\"/>\n"
         << "  </Units>\n";
}

void LandXmlWriter::CoordinateSystem(std::string_view name, std::optional<int> epsg,
                                     std::string_view identifier) {
    out_ << "  <CoordinateSystem";
    if (!name.empty())
        out_ << " name=\"" << Escaped(name) << '"';
    if (epsg)
        out_ << " epsgCode=\"" << *epsg << '"';
    else
        out_ << " ogcWktCode=\"" << Escaped(identifier) << '"';
    out_ << "/>\n";
}

void LandXmlWriter::BeginFile(const std::string& path) {
    if (inFile_)
        EndFile();
    inFile_ = true;
    path_ = path;
    ++files_;
    // The schema requires one instrument's details; the field book names none, so they say
    // nothing but that a total station took the survey (Corrections is required within).
    out_ << "  <Survey>\n"
         << "    <SurveyHeader name=\"" << Escaped(path) << "\"/>\n"
         << "    <Equipment>\n"
         << "      <InstrumentDetails id=\"instrument" << files_ << "\">\n"
         << "        <Corrections/>\n"
         << "      </InstrumentDetails>\n"
         << "    </Equipment>\n";
}

void LandXmlWriter::Station(const StationData& s) {
    CloseSetup();
    const Point point{s.line, s.name, s.x, s.y, s.z, s.code, s.date, s.note};
    const bool hasPoint = AddPoint(point);
    // Attributes are made before anything is written, so that their comments come first.
    TextBuilder& e = element_;
    e.Clear();
    e.Put("    <InstrumentSetup id=\"setup");
    e.PutInt(++setups_);
    e.Put("\" stationName=\"");
    PutEscaped(e, s.name);
    e.Put('"');
    if (!AddDouble(e, "instrumentHeight", s.instrumentHeight, s.line)) {
        // The schema requires an instrument height; the field book may not give one.
        Comment(s.line,
                "no instrument height for station \"" + std::string(s.name) + "\", 0 written");
        e.Put(" instrumentHeight=\"0\"");
    }
    e.Put(">\n      <InstrumentPoint");
    AddPointAttributes(e, point, false, hasPoint, !hasPoint);
    e.Put("/>\n");
    TextBuilder& azimuth = attributes_;
    azimuth.Clear();
    if (AddDouble(azimuth, "azimuth", s.azimuth, s.line)) {
        // The field book gives the direction to the pseudo-point, not a circle reading towards
        // it; the circle is taken as set to zero on it.
        e.Put("      <Backsight");
        e.Put(azimuth.View());
        e.Put(" circle=\"0\">\n");
        if (s.azimuthPoint) {
            e.Put("        <BacksightPoint");
            AddText(e, "name", s.azimuthPoint);
            e.Put("/>\n");
        }
        e.Put("      </Backsight>\n");
    }
    Write(out_, e);
    inSetup_ = true;
}

void LandXmlWriter::Observation(const ObservationData& o) {
    const Point point{o.line, o.name, o.x, o.y, o.z, o.code, o.date, o.note};
    const bool hasPoint = AddPoint(point);
    if (!inSetup_) {
        Comment(o.line, "observation \"" + std::string(o.name) + "\" before any station, left out");
        return;
    }
    // Attributes are made before anything is written, so that their comments come first, one by
    // one, so that comments on several values keep this order.
    TextBuilder& e = element_;
    e.Clear();
    e.Put("      <RawObservation setupID=\"setup");
    e.PutInt(setups_);
    e.Put('"');
    AddDouble(e, "targetHeight", o.targetHeight, o.line);
    AddDouble(e, "horizAngle", o.horizontalAngle, o.line);
    AddDouble(e, "zenithAngle", o.verticalAngle, o.line);
    AddDouble(e, "slopeDistance", o.slopeDistance, o.line);
    AddDouble(e, "horizDistance", o.horizontalDistance, o.line);
    AddDouble(e, "vertDistance", o.heightDifference, o.line);
    AddTimeStamp(e, o.date, o.line, !hasPoint);
    e.Put(">\n        <TargetPoint");
    AddText(e, "name", o.name);
    if (hasPoint)
        AddPointName(e, "pntRef", o.name);
    AddText(e, "code", o.code);
    AddText(e, "desc", o.note);
    e.Put("/>\n      </RawObservation>\n");
    Write(out_, e);
}

void LandXmlWriter::ComputedPoint(const ComputedPointData& c) {
    if (!inFile_)
        return;
    std::string& desc = computedDesc_;
    (desc = "computed from station ") += c.station;
    if (c.note)
        (desc += ": ") += *c.note;
    const std::optional<double> x = c.x, y = c.y;
    AddPoint(Point{c.line, c.name, x, y, c.z, c.code, c.date, std::string_view(desc), true});
}

void LandXmlWriter::Refused(int line, const std::string& text, const std::string& what) {
    Comment(line, "\"" + text + "\" refused for " + what + ", left out");
}

void LandXmlWriter::EndFile() {
    if (!inFile_)
        return;
    CloseSetup();
    out_ << "  </Survey>\n";
    if (scratch_.Size() > 0) {
        out_ << "  <CgPoints>\n";
        scratch_.CopyTo(out_, "the points of " + path_);
        out_ << "  </CgPoints>\n";
        scratch_.Clear();
    }
    groupNames_.clear();
    groupHashes_.clear();
    inFile_ = false;
}

void LandXmlWriter::Finish() {
    if (finished_)
        return;
    EndFile();
    out_ << "</LandXML>\n";
    out_.flush();
    finished_ = true;
}

void LandXmlWriter::CloseSetup() {
    if (inSetup_)
        out_ << "    </InstrumentSetup>\n";
    inSetup_ = false;
}

void LandXmlWriter::Comment(int line, const std::string& text) {
    out_ << (inSetup_ ? "      " : "    ") << "<!-- line " << line << ": " << CommentText(text)
         << " -->\n";
}

bool LandXmlWriter::AddPoint(const Point& p) {
    const bool northing = Usable(p.x, "x", p.line), easting = Usable(p.y, "y", p.line);
    if (!northing || !easting)
        return false;
    const bool height = Usable(p.z, "z", p.line);
    TextBuilder& text = point_;
    text.Clear();
    const std::size_t hash = std::hash<std::string_view>()(p.name);
    if (groupNames_.size() == kGroupSize || InGroup(p.name, hash)) {
        text.Put(kGroupBreak);
        groupNames_.clear();
        groupHashes_.clear();
    }
    groupNames_.emplace_back(p.name);
    groupHashes_.push_back(hash);
    text.Put("    <CgPoint");
    AddPointAttributes(text, p, true, false, true);
    text.Put('>');
    const auto coordinate = [&](double value) {
        if (p.computed)
            text.PutFixed(value, decimals_);
        else
            text.PutExact(value);
    };
    coordinate(*p.x);
    text.Put(' ');
    coordinate(*p.y);
    if (height) {
        text.Put(' ');
        coordinate(*p.z);
    }
    text.Put("</CgPoint>\n");
    scratch_.Write(text.View());
    return true;
}

bool LandXmlWriter::InGroup(std::string_view name, std::size_t hash) const {
    for (std::size_t i = 0; i < groupHashes_.size(); ++i)
        if (groupHashes_[i] == hash && groupNames_[i] == name)
            return true;
    return false;
}

void LandXmlWriter::AddPointName(TextBuilder& to, std::string_view attribute,
                                 std::string_view name) const {
    to.Put(' ');
    to.Put(attribute);
    to.Put("=\"");
    PutEscaped(to, name);
    if (severalFiles_) {
        to.Put('@');
        to.PutInt(files_);
    }
    to.Put('"');
}

void LandXmlWriter::AddPointAttributes(TextBuilder& to, const Point& p, bool cgPoint,
                                       bool reference, bool comment) {
    if (cgPoint)
        AddPointName(to, "name", p.name);
    else
        AddText(to, "name", p.name);
    if (reference)
        AddPointName(to, "pntRef", p.name);
    AddText(to, "code", p.code);
    AddText(to, "desc", p.note);
    AddTimeStamp(to, p.date, p.line, comment);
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

bool LandXmlWriter::AddDouble(TextBuilder& to, std::string_view name,
                              const std::optional<double>& value, int line) {
    if (!Usable(value, name, line))
        return false;
    to.Put(' ');
    to.Put(name);
    to.Put("=\"");
    to.PutExact(*value);
    to.Put('"');
    return true;
}

void LandXmlWriter::AddTimeStamp(TextBuilder& to, const std::optional<std::string_view>& date,
                                 int line, bool comment) {
    if (!date)
        return;
    const auto day = points::IsoDate(*date);
    if (!day) {
        if (comment)
            Comment(line, "date \"" + std::string(*date) +
                              "\" is no date of the form yyyymmdd, left out");
        return;
    }
    to.Put(" timeStamp=\"");
    to.Put(*day);
    to.Put("T00:00:00\"");
}

} // namespace mv72::host::landxml
