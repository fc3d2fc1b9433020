// The delimited reports' options, row by row: delimiter, decimal comma, byte-order mark, the
// station column and the refused cell, quoting as RFC 4180 says with the chosen delimiter.
#include "ReportOutput.h"
#include "reports/Formats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mv72::host {
namespace {

// What the report writes for a station and one observation on a file.
std::string Written(const char* format, const CsvStyle& style) {
    // ReportOutput runs the lambda against an Output and returns what was written to it as a
    // string. Each writer gets one BeginFile, two WriteEntry calls and End, in that order, so
    // every expected text covers the whole report from header to final newline.
    return ReportOutput([&](Output& out) {
        const std::unique_ptr<ReportWriter> report =
            FindFormat(format)->make(FormatContext{out, {}, style});
        // The file name holds both ';' and ',', so with either of them as the delimiter the file
        // column must be quoted. With a tab delimiter it stays bare, as the CsvTab case expects.
        report->BeginFile(L"a;b,c.txt");
        Entry station;
        station.line = 1;
        station.kind = EntryKind::Station;
        // The embedded quote forces quoting under every delimiter and is doubled, giving "S""1".
        // The station row shows it in both the station and name columns, and the observation row
        // shows it as its station.
        station.name = L"S\"1";
        // The fractional values make the decimal comma visible: 512340.25 becomes 512340,25 and
        // -0.5 becomes -0,5. In the points format X lands under northing and Y under easting.
        station[Field::X] = {true, 512340.25, ReadAs::Metres, L"512340.25"};
        station[Field::Y] = {true, -0.5, ReadAs::Metres, L"-0.5"};
        station[Field::Note] = {true, 0, ReadAs::Unknown, L"a;b,c"};
        report->WriteEntry(station);
        Entry observation;
        observation.line = 2;
        observation.kind = EntryKind::Observation;
        observation.name = L"T1";
        observation[Field::HorizontalAngle] = {true, 123.5, ReadAs::Degrees, L"123.5"};
        // In the expected cells the refusal with false reads as (distance, metres) and the one
        // with true and 4 reads as (angle, gon). The two are joined by "; " into one cell that is
        // always quoted, because it holds quotes.
        observation.refused = {{false, 0, L"12x45"}, {true, 4, L"9,9"}};
        report->WriteEntry(observation);
        report->End();
    });
}

// The style is brace-initialised as delimiter, decimal comma, byte-order mark, as the cases use
// it. An empty {} gives comma, point and no mark.
struct Case {
    const char* name;
    const char* format;
    CsvStyle style;
    const char* expected;
};

// The CSV's columns between the name and the horizontal angle, and after it, left empty.
#define BEFORE_ANGLE(d) d d d d d d
// Ten delimiters: nine empty cells from verticalAngle to note, then the one before refused.
// BEFORE_ANGLE's six delimiters separate the name from five empty cells and the angle.
#define AFTER_ANGLE(d) d d d d d d d d d d

// The points format writes only the station, since the observation carries no coordinates.
const Case kCases[] = {
    {"CsvDefault",
     "csv",
     {},
     "file,line,kind,station,name,instrumentHeight,targetHeight,x,y,z,horizontalAngle,"
     "verticalAngle,slopeDistance,horizontalDistance,heightDifference,azimuthPoint,azimuth,code,"
     "date,note,refused\n"
     "\"a;b,c.txt\",1,station,\"S\"\"1\",\"S\"\"1\",,,512340.25,-0.5,,,,,,,,,,,\"a;b,c\",\n"
     "\"a;b,c.txt\",2,observation,\"S\"\"1\",T1" BEFORE_ANGLE(",") "123.5" AFTER_ANGLE(
         ",") "\"refused \"\"12x45\"\" (distance, metres); refused \"\"9,9\"\" (angle, gon)\"\n"},
    {"CsvSemicolonDecimalCommaBom",
     "csv",
     {';', true, true},
     "\xEF\xBB\xBF"
     "file;line;kind;station;name;instrumentHeight;targetHeight;x;y;z;horizontalAngle;"
     "verticalAngle;slopeDistance;horizontalDistance;heightDifference;azimuthPoint;azimuth;code;"
     "date;note;refused\n"
     "\"a;b,c.txt\";1;station;\"S\"\"1\";\"S\"\"1\";;;512340,25;-0,5;;;;;;;;;;;\"a;b,c\";\n"
     "\"a;b,c.txt\";2;observation;\"S\"\"1\";T1" BEFORE_ANGLE(";") "123,5" AFTER_ANGLE(
         ";") "\"refused \"\"12x45\"\" (distance, metres); refused \"\"9,9\"\" (angle, gon)\"\n"},
    {"CsvTab",
     "csv",
     {'\t', true, false},
     "file\tline\tkind\tstation\tname\tinstrumentHeight\ttargetHeight\tx\ty\tz\thorizontalAngle"
     "\tverticalAngle\tslopeDistance\thorizontalDistance\theightDifference\tazimuthPoint\tazimuth"
     "\tcode\tdate\tnote\trefused\n"
     "a;b,c.txt\t1\tstation\t\"S\"\"1\"\t\"S\"\"1\"\t\t\t512340,25\t-0,5\t\t\t\t\t\t\t\t\t\t\t"
     "a;b,c\t\n"
     "a;b,c.txt\t2\tobservation\t\"S\"\"1\"\tT1" BEFORE_ANGLE("\t") "123,5" AFTER_ANGLE(
         "\t") "\"refused \"\"12x45\"\" (distance, metres); refused \"\"9,9\"\" (angle, gon)\"\n"},
    // Only the record with coordinates; no elevation, no code.
    {"PointsDefault",
     "points",
     {},
     "name,northing,easting,elevation,code,note,date,origin,station\n"
     "\"S\"\"1\",512340.25,-0.5,,,\"a;b,c\",,measured,\"S\"\"1\"\n"},
    {"PointsSemicolonDecimalCommaBom",
     "points",
     {';', true, true},
     "\xEF\xBB\xBFname;northing;easting;elevation;code;note;date;origin;station\n"
     "\"S\"\"1\";512340,25;-0,5;;;\"a;b,c\";;measured;\"S\"\"1\"\n"},
};

class Delimited : public ::testing::TestWithParam<Case> {};

TEST_P(Delimited, Rows) {
    EXPECT_EQ(Written(GetParam().format, GetParam().style), GetParam().expected);
}

// Each test is named after its case's name, so those names must be unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(Styles, Delimited, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mv72::host
