// A field book import written as one LandXML 1.2 document, record by record.
//
// Layout: Units once; per file a Survey (SurveyHeader named by the path, Equipment with the
// instrument's details, one InstrumentSetup per station holding one RawObservation per
// observation, each naming its setup by setupID), followed by the file's points in CgPoints:
// those the field book gives coordinates for, and those the caller computed (their desc says
// so, and from which station).
//
// A reference to a point (pntRef) names a CgPoint by name alone, while each field book has its
// own names (every book may have its "1"): in a document of several files each CgPoint's name
// carries its file's number in the document, "Т1@2" being Т1 of the second Survey, and the
// references follow; InstrumentPoint and TargetPoint keep the field book's names. Names that
// repeat within one file stay as they are, in CgPoints groups of their own (see AddPoint). The root
// element takes its children in any order and number, so each file's points can follow its survey:
// while the survey is written, the points wait in a scratch stream the caller gives (a temporary
// file keeps memory independent of the file's size), and at the file's end they are copied after
// it.
//
// Texts are UTF-8; values are metres and decimal degrees. The field book's X is the northing,
// Y the easting, Z the elevation.
#pragma once

#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "points/Scratch.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv72::host::landxml {

// The root's required date ("2024-06-14") and time ("09:30:00"), from the caller, so that a
// run can be reproduced byte for byte.
struct Stamp {
    std::string date;
    std::string time;
};

// Texts are views into the caller's strings, valid for the call.
struct StationData {
    int line = 0; // 1-based, for comments
    std::string_view name;
    std::optional<double> instrumentHeight, x, y, z;
    std::optional<std::string_view> azimuthPoint; // the pseudo-point the azimuth points to
    std::optional<double> azimuth;
    std::optional<std::string_view> code, date, note; // date as the field book gives it: yyyymmdd
};

struct ObservationData {
    int line = 0;
    std::string_view name;
    std::optional<double> targetHeight, horizontalAngle;
    std::optional<double> verticalAngle; // a zenith angle
    std::optional<double> slopeDistance, horizontalDistance, heightDifference, x, y, z;
    std::optional<std::string_view> code, date, note;
};

// A point computed from a station's observation.
struct ComputedPointData {
    int line = 0;
    std::string_view name, station;
    double x = 0, y = 0;
    std::optional<double> z;
    std::optional<std::string_view> code, date, note;
};

class LandXmlWriter {
public:
    // Writes the declaration, the root's start and the units. `severalFiles`: the document
    // will hold more than one file, whose point names are then told apart. Computed points'
    // coordinates have `decimals` places, the field book's values every digit they had.
    LandXmlWriter(std::ostream& out, std::iostream& scratch, const Stamp& stamp,
                  bool severalFiles = false, int decimals = kDefaultDecimals);
    LandXmlWriter(const LandXmlWriter&) = delete;
    LandXmlWriter& operator=(const LandXmlWriter&) = delete;

    // The system of the points' coordinates, before the first file: its name (empty where
    // unknown), EPSG number, and how else to name it (a WKT) where it has no number.
    void CoordinateSystem(std::string_view name, std::optional<int> epsg,
                          std::string_view identifier);
    // Records belong to the file begun last; comments on left-out values come before the
    // element they concern.
    void BeginFile(const std::string& path);
    void Station(const StationData& station);
    void Observation(const ObservationData& observation);
    // A CgPoint of the current file with the desc "computed from station NAME" (and the note
    // after a colon).
    void ComputedPoint(const ComputedPointData& point);
    // A value a converter refused: a comment naming the line, the text and what it was for.
    void Refused(int line, const std::string& text, const std::string& what);
    void EndFile();
    // Ends an open file and the document.
    void Finish();

private:
    struct Point {
        int line;
        std::string_view name;
        const std::optional<double>&x, &y, &z;
        std::optional<std::string_view> code, date, note;
        bool computed = false;
    };

    void CloseSetup();
    void Comment(int line, const std::string& text);
    // Writes the point to the scratch stream when it has a northing and an easting.
    bool AddPoint(const Point& point);
    // Whether the current CgPoints group has a point of that name.
    bool InGroup(std::string_view name, std::size_t hash) const;
    // ` attribute="NAME"`, NAME being the name of the point's CgPoint in this document.
    void AddPointName(TextBuilder& to, std::string_view attribute, std::string_view name) const;
    // Attributes name (the CgPoint's own for `cgPoint`, else the field book's), pntRef (a
    // reference to its CgPoint), code, desc and timeStamp of a point element; `comment`
    // reports a date that is no date.
    void AddPointAttributes(TextBuilder& to, const Point& point, bool cgPoint, bool reference,
                            bool comment);
    // Whether there is a value that can be written; a comment says why one that is not finite
    // is left out.
    bool Usable(const std::optional<double>& value, std::string_view name, int line);
    // ` name="value"` for a usable value; false for none.
    bool AddDouble(TextBuilder& to, std::string_view name, const std::optional<double>& value,
                   int line);
    void AddTimeStamp(TextBuilder& to, const std::optional<std::string_view>& date, int line,
                      bool comment);

    std::ostream& out_;
    // Reused for every element, so that writing one allocates nothing.
    TextBuilder element_, attributes_, point_;
    std::string computedDesc_;
    points::Scratch scratch_;
    std::string path_; // of the file begun last
    // The names in the current CgPoints group, and their hashes, compared first.
    std::vector<std::string> groupNames_;
    std::vector<std::size_t> groupHashes_;
    bool inFile_ = false;
    bool inSetup_ = false;
    bool finished_ = false;
    bool severalFiles_;
    int decimals_;
    int files_ = 0;
    int setups_ = 0;
};

} // namespace mv72::host::landxml
