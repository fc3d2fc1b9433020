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
// The field book's texts come wide, as the plug-in delivers them, and each is escaped once for
// every element that shows it; the survey's names (of stations) come as UTF-8. Values are metres
// and decimal degrees. The field book's X is the northing, Y the easting, Z the elevation.
#pragma once

#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "points/Scratch.h"

#include <cstdint>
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
    std::wstring_view name;
    std::optional<double> instrumentHeight, x, y, z;
    std::optional<std::wstring_view> azimuthPoint; // the pseudo-point the azimuth points to
    std::optional<double> azimuth;
    std::optional<std::wstring_view> code, date, note; // date as the field book gives it: yyyymmdd
};

// Where a point computed from a station's observations lies, and that station's name.
struct ComputedPlace {
    std::string_view station;
    double x = 0, y = 0;
    std::optional<double> z;
};

struct ObservationData {
    int line = 0;
    std::wstring_view name;
    std::optional<double> targetHeight, horizontalAngle;
    std::optional<double> verticalAngle; // a zenith angle
    std::optional<double> slopeDistance, horizontalDistance, heightDifference, x, y, z;
    std::optional<std::wstring_view> code, date, note;
    // The point computed from it: after its own point, a CgPoint of its name, code and date
    // whose desc is "computed from station NAME" (and the note after a colon).
    std::optional<ComputedPlace> computed;
};

// A computed point of a name of its own and no texts: a station a traverse placed.
struct ComputedPointData {
    int line = 0;
    std::string_view name;
    ComputedPlace place;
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
    // Hands on what was written, should the document end early.
    ~LandXmlWriter();

    // The system of the points' coordinates, before the first file: its name (empty where
    // unknown), EPSG number, and how else to name it (a WKT) where it has no number.
    void CoordinateSystem(std::string_view name, std::optional<int> epsg,
                          std::string_view identifier);
    // Records belong to the file begun last; comments on left-out values come before the
    // element they concern.
    void BeginFile(const std::string& path);
    void Station(const StationData& station);
    void Observation(const ObservationData& observation);
    // A CgPoint of the current file with the desc "computed from station NAME".
    void ComputedPoint(const ComputedPointData& point);
    // A value a converter refused: a comment naming the line, the text and what it was for.
    void Refused(int line, const std::string& text, const std::string& what);
    void EndFile();
    // Ends an open file and the document.
    void Finish();

private:
    // The texts of the record at hand, each escaped once for the elements that show it.
    struct Texts {
        TextBuilder name; // escaped
        // The name as UTF-8, by which a CgPoints group tells names apart: the escaped name
        // where that is the UTF-8 as it is, else `utf8`.
        std::string_view key;
        std::string utf8;
        TextBuilder code;                         // ` code="..."`, or nothing
        TextBuilder desc;                         // ` desc="..."` (the note), or nothing
        TextBuilder stamp;                        // ` timeStamp="..."`, or nothing
        std::optional<std::wstring_view> badDate; // a date that is no date, for its comments
    };
    // A CgPoint's place; a computed one is written with `m_decimals` places.
    struct Place {
        const std::optional<double>&x, &y, &z;
        bool computed;
    };
    // The names of the current CgPoints group, found by their hashes.
    class GroupNames {
    public:
        GroupNames();
        bool Has(std::string_view name, std::uint32_t hash) const;
        void Add(std::string_view name, std::uint32_t hash);
        std::size_t Size() const { return m_entries.size(); }
        void Clear();

    private:
        struct Entry {
            std::uint32_t hash, at, size; // `at` and `size` in m_names
        };
        static constexpr std::size_t kSlots = 128; // a power of two, twice a group's names
        unsigned char m_slots[kSlots];             // an entry's index + 1, or 0 for none
        std::vector<Entry> m_entries;
        TextBuilder m_names;
    };

    // The record's texts into m_texts: the field book's, or a computed point's name alone.
    void MakeTexts(std::wstring_view name, const std::optional<std::wstring_view>& code,
                   const std::optional<std::wstring_view>& date,
                   const std::optional<std::wstring_view>& note);
    void MakeTexts(std::string_view name);
    void CloseSetup();
    void Comment(int line, const std::string& text);
    // The comment on the record's date, where that is no date.
    void DateComment(int line);
    // Sends what was written on once there is much of it; WriteOut sends it all.
    void Spill();
    void WriteOut();
    // Writes the record's point to the scratch stream when it has a northing and an easting;
    // `desc` is its desc attribute (` desc="..."`), or nothing.
    bool AddPoint(int line, const Place& place, std::string_view desc);
    // The desc attribute of a point computed from `station`, with the record's note.
    std::string_view ComputedDesc(std::string_view station);
    // ` attribute="NAME"`, NAME being the name of the record's CgPoint in this document.
    void AddPointName(TextBuilder& to, std::string_view attribute) const;
    // Name (the field book's), pntRef (a reference to its CgPoint where `reference`), code
    // and desc of the record's element.
    void AddRecordAttributes(TextBuilder& to, bool reference);
    // Whether there is a value that can be written; a comment says why one that is not finite
    // is left out.
    bool Usable(const std::optional<double>& value, std::string_view name, int line);
    // `attribute` (` name="`) and the value and its quote, for a usable value; false for none.
    template <std::size_t N>
    bool AddDouble(TextBuilder& to, const char (&attribute)[N], const std::optional<double>& value,
                   int line);

    std::ostream& m_out;
    // What is written gathers here and goes to `m_out` in large pieces.
    TextBuilder m_text;
    // Reused for every element, so that writing one allocates nothing.
    TextBuilder m_element, m_attributes, m_point, m_desc;
    // The station points were last computed from, and its name escaped.
    std::string m_station;
    TextBuilder m_stationEscaped;
    // The start of an observation of the current setup, up to its setupID.
    TextBuilder m_setupReference;
    Texts m_texts;
    points::Scratch m_scratch;
    std::string m_path; // of the file begun last
    GroupNames m_group;
    bool m_inFile = false;
    bool m_inSetup = false;
    bool m_finished = false;
    bool m_severalFiles;
    int m_decimals;
    int m_files = 0;
    int m_setups = 0;
};

} // namespace mv72::host::landxml
