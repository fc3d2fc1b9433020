#include "landxml/LandXmlWriter.h"

#include "kit/Text.h"
#include "landxml/XmlText.h"
#include "points/FieldDate.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace mv72::host::landxml {
namespace {

// A CgPoints element requires unique names among its points; a repeated name opens a new group.
// Groups are capped so that the names to compare stay few whatever the file's size.
constexpr std::size_t kGroupSize = 64;
constexpr const char* kGroupBreak = "  </CgPoints>\n  <CgPoints>\n";

// "yyyymmdd" as an xs:dateTime; the field book has no time of day, so midnight stands.
std::optional<std::string> DateTime(const std::string& date) {
    const auto day = points::IsoDate(date);
    if (!day)
        return std::nullopt;
    return *day + "T00:00:00";
}

std::string TextAttribute(const char* name, const std::optional<std::string>& value) {
    if (!value)
        return {};
    return std::string(" ") + name + "=\"" + Escaped(*value) + '"';
}

} // namespace

LandXmlWriter::LandXmlWriter(std::ostream& out, std::iostream& scratch, const Stamp& stamp,
                             bool severalFiles)
    : out_(out), scratch_(scratch), severalFiles_(severalFiles) {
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
    std::string height = DoubleAttribute("instrumentHeight", s.instrumentHeight, s.line);
    if (height.empty()) {
        // The schema requires an instrument height; the field book may not give one.
        Comment(s.line, "no instrument height for station \"" + s.name + "\", 0 written");
        height = " instrumentHeight=\"0\"";
    }
    // Attributes are made before anything is written, so that their comments come first.
    const std::string attributes = PointAttributes(point, false, hasPoint, !hasPoint);
    const std::string azimuth = DoubleAttribute("azimuth", s.azimuth, s.line);
    out_ << "    <InstrumentSetup id=\"setup" << ++setups_ << "\" stationName=\"" << Escaped(s.name)
         << '"' << height << ">\n"
         << "      <InstrumentPoint" << attributes << "/>\n";
    inSetup_ = true;
    if (!azimuth.empty()) {
        // The field book gives the direction to the pseudo-point, not a circle reading towards
        // it; the circle is taken as set to zero on it.
        out_ << "      <Backsight" << azimuth << " circle=\"0\">\n";
        if (s.azimuthPoint)
            out_ << "        <BacksightPoint" << TextAttribute("name", s.azimuthPoint) << "/>\n";
        out_ << "      </Backsight>\n";
    }
}

void LandXmlWriter::Observation(const ObservationData& o) {
    const Point point{o.line, o.name, o.x, o.y, o.z, o.code, o.date, o.note};
    const bool hasPoint = AddPoint(point);
    if (!inSetup_) {
        Comment(o.line, "observation \"" + o.name + "\" before any station, left out");
        return;
    }
    // Attributes are made before anything is written, so that their comments come first, one by
    // one, so that comments on several values keep this order.
    std::string attributes = DoubleAttribute("targetHeight", o.targetHeight, o.line);
    attributes += DoubleAttribute("horizAngle", o.horizontalAngle, o.line);
    attributes += DoubleAttribute("zenithAngle", o.verticalAngle, o.line);
    attributes += DoubleAttribute("slopeDistance", o.slopeDistance, o.line);
    attributes += DoubleAttribute("horizDistance", o.horizontalDistance, o.line);
    attributes += DoubleAttribute("vertDistance", o.heightDifference, o.line);
    attributes += TimeStamp(o.date, o.line, !hasPoint);
    out_ << "      <RawObservation setupID=\"setup" << setups_ << '"' << attributes << ">\n"
         << "        <TargetPoint" << TextAttribute("name", o.name)
         << (hasPoint ? TextAttribute("pntRef", PointName(o.name)) : std::string())
         << TextAttribute("code", o.code) << TextAttribute("desc", o.note) << "/>\n"
         << "      </RawObservation>\n";
}

void LandXmlWriter::ComputedPoint(const ComputedPointData& c) {
    if (!inFile_)
        return;
    const std::optional<std::string> desc =
        "computed from station " + c.station + (c.note ? ": " + *c.note : std::string());
    const std::optional<double> x = c.x, y = c.y;
    AddPoint(Point{c.line, c.name, x, y, c.z, c.code, c.date, desc});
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
    const std::string northing = DoubleAttribute("x", p.x, p.line);
    const std::string easting = DoubleAttribute("y", p.y, p.line);
    if (northing.empty() || easting.empty())
        return false;
    std::string coordinates = Number(*p.x) + ' ' + Number(*p.y);
    if (!DoubleAttribute("z", p.z, p.line).empty())
        coordinates += ' ' + Number(*p.z);

    std::string text;
    if (groupNames_.size() == kGroupSize ||
        std::find(groupNames_.begin(), groupNames_.end(), p.name) != groupNames_.end()) {
        text = kGroupBreak;
        groupNames_.clear();
    }
    groupNames_.push_back(p.name);
    text +=
        "    <CgPoint" + PointAttributes(p, true, false, true) + '>' + coordinates + "</CgPoint>\n";
    scratch_.Write(text);
    return true;
}

std::string LandXmlWriter::PointName(const std::string& name) const {
    return severalFiles_ ? name + '@' + std::to_string(files_) : name;
}

std::string LandXmlWriter::PointAttributes(const Point& p, bool cgPoint, bool reference,
                                           bool comment) {
    return TextAttribute("name", cgPoint ? PointName(p.name) : p.name) +
           (reference ? TextAttribute("pntRef", PointName(p.name)) : std::string()) +
           TextAttribute("code", p.code) + TextAttribute("desc", p.note) +
           TimeStamp(p.date, p.line, comment);
}

std::string LandXmlWriter::DoubleAttribute(const char* name, const std::optional<double>& value,
                                           int line) {
    if (!value)
        return {};
    if (!std::isfinite(*value)) {
        Comment(line, std::string("value for ") + name + " out of range, left out");
        return {};
    }
    return std::string(" ") + name + "=\"" + Number(*value) + '"';
}

std::string LandXmlWriter::TimeStamp(const std::optional<std::string>& date, int line,
                                     bool comment) {
    if (!date)
        return {};
    const auto stamp = DateTime(*date);
    if (!stamp) {
        if (comment)
            Comment(line, "date \"" + *date + "\" is no date of the form yyyymmdd, left out");
        return {};
    }
    return " timeStamp=\"" + *stamp + '"';
}

} // namespace mv72::host::landxml
