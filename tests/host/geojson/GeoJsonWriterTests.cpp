// The GeoJSON writer's collection read back with RapidJSON: features, coordinates in the
// order GeoJSON wants, properties, the CRS member, and texts that need escaping.
#include "SamplePoints.h"
#include "geojson/GeoJsonWriter.h"

#include "kit/Text.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace mv72::host::geojson {
namespace {

// Builds a writer over a string stream, adds the points in their given order and calls Finish
// after the last Add. Only then is the stream's whole text returned for the tests to parse.
std::string Write(const std::vector<points::Point>& points, std::optional<int> epsg) {
    std::ostringstream out;
    GeoJsonWriter writer(out, epsg);
    for (const auto& p : points)
        writer.Add(p);
    writer.Finish();
    return out.str();
}

// Passes the length as well as the pointer, so a document that carries a NUL byte is still parsed
// to its end. EXPECT rather than ASSERT lets the calling test go on, and the printed text shows
// what failed to parse.
rapidjson::Document Parse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << text;
    return doc;
}

// Maps a JSON null to "<null>" so that a null property compares like any string. It copies by
// length, so a string holding a NUL keeps its bytes after it.
std::string Str(const rapidjson::Value& v) {
    return v.IsNull() ? "<null>" : std::string(v.GetString(), v.GetStringLength());
}

// Coordinates come out in the order easting, northing, height, and a height is written only when
// the point has one.
TEST(GeoJsonWriter, FeaturesAtEastingNorthingHeight) {
    const auto points = test::SamplePoints();
    const std::string text = Write(points, std::nullopt);
    const rapidjson::Document doc = Parse(text);
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(Str(doc["type"]), "FeatureCollection");
    const auto& features = doc["features"];
    ASSERT_EQ(features.Size(), points.size());
    const auto& st1 = features[0];
    EXPECT_EQ(Str(st1["geometry"]["type"]), "Point");
    const auto& c = st1["geometry"]["coordinates"];
    ASSERT_EQ(c.Size(), 3u);
    // Exact equality: the written numbers must read back to the very same doubles.
    EXPECT_EQ(c[0].GetDouble(), 3217.891);
    EXPECT_EQ(c[1].GetDouble(), 5123.456);
    EXPECT_EQ(c[2].GetDouble(), 152.43);
    // Without a height: two coordinates.
    EXPECT_EQ(features[6]["geometry"]["coordinates"].Size(), 2u);
    // One feature a line, so that a large collection stays easy to read and split.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(points.size()) + 4);
}

// Every key is checked on every feature, including those whose value is null, such as the first
// feature's note.
TEST(GeoJsonWriter, PropertiesOnEveryFeature) {
    const rapidjson::Document doc = Parse(Write(test::SamplePoints(), std::nullopt));
    const auto& features = doc["features"];
    for (const auto& f : features.GetArray())
        for (const char* key : {"name", "code", "note", "date", "station", "kind", "origin"})
            EXPECT_TRUE(f["properties"].HasMember(key)) << key;
    const auto& st1 = features[0]["properties"];
    EXPECT_EQ(Str(st1["name"]), "Ст1");
    EXPECT_EQ(Str(st1["code"]), "ПВ");
    EXPECT_EQ(Str(st1["note"]), "<null>");
    EXPECT_EQ(Str(st1["date"]), "2024-06-20");
    EXPECT_EQ(Str(st1["station"]), "Ст1");
    EXPECT_EQ(Str(st1["kind"]), "station");
    EXPECT_EQ(Str(st1["origin"]), "measured");
    const auto& ref = features[1]["properties"];
    EXPECT_EQ(Str(ref["kind"]), "observation");
    EXPECT_EQ(Str(ref["origin"]), "measured");
    const auto& t1 = features[2]["properties"];
    EXPECT_EQ(Str(t1["origin"]), "computed");
    EXPECT_EQ(Str(t1["station"]), "Ст1");
    // The date is passed through as written and is not checked as a calendar date.
    EXPECT_EQ(Str(t1["date"]), "20240230"); // no such day: as written
}

// The note mixes a control byte, quotes, a backslash and a UTF-8 lead byte with no continuation.
// After parsing, only that last byte differs: it has become U+FFFD (EF BF BD).
TEST(GeoJsonWriter, TextsRoundTrip) {
    std::vector<points::Point> points = test::SamplePoints();
    points[0].note = std::string("bell\x07 \"q\" \\ bad\xC3");
    const rapidjson::Document doc = Parse(Write(points, std::nullopt));
    const auto& features = doc["features"];
    // Characters special in HTML need no escaping in JSON and must read back unchanged.
    EXPECT_EQ(Str(features[5]["properties"]["name"]), "A<&\"'>");
    EXPECT_EQ(Str(features[5]["properties"]["note"]), "tab\there");
    EXPECT_EQ(Str(features[6]["properties"]["name"]), "50% \\U+0041");
    EXPECT_EQ(Str(features[0]["properties"]["note"]), "bell\x07 \"q\" \\ bad\xEF\xBF\xBD");
}

// Every escape, each UTF-8 form and each malformed one, byte for byte as RapidJSON's own
// writer puts the text (made valid first): the writer escapes by hand for speed.
TEST(GeoJsonWriter, TextsWrittenAsRapidJsonWritesThem) {
    // Control bytes 0x01 to 0x1F. NUL is left out here because the last text in the table covers
    // it.
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    // One text for each case: all controls and DEL, the JSON escapes, valid 2-, 3- and 4-byte
    // forms, truncated, overlong, surrogate, out-of-range and stray continuation bytes, and an
    // embedded NUL.
    const std::string texts[] = {
        controls + "\x7F",
        "\"quoted\" \\ back/slash",
        "Ст1 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF",
        "truncated \xD0",
        "overlong \xC0\xAF \xE0\x80\xAF",
        "surrogate \xED\xA0\x80 beyond \xF4\x90\x80\x80 \xF5\x80",
        "lone \x80\xBF continuation",
        std::string("nul \0 inside", 12),
    };
    for (const std::string& text : texts) {
        std::vector<points::Point> points = test::SamplePoints();
        // A single point keeps the note's position in the document unique.
        points.resize(1);
        points[0].note = text;
        const std::string document = Write(points, std::nullopt);
        // The slice runs from just past `"note":` (7 characters) to `,"date":`. This relies on the
        // writer putting date directly after note; for `"note":"x","date":` the slice is `"x"`
        // with its quotes.
        const std::size_t from = document.find("\"note\":") + 7;
        const std::size_t to = document.find(",\"date\":", from);
        ASSERT_NE(to, std::string::npos) << document;

        // The reference output: the text is first made valid UTF-8, then written by RapidJSON's
        // own Writer. The hand-written escaping must match it byte for byte.
        std::string valid;
        AppendValidUtf8(valid, Wide(text));
        rapidjson::StringBuffer expected;
        rapidjson::Writer<rapidjson::StringBuffer> writer(expected);
        // The explicit size keeps the NUL case whole instead of stopping at the NUL.
        writer.String(valid.data(), rapidjson::SizeType(valid.size()));
        EXPECT_EQ(document.substr(from, to - from), expected.GetString()) << text;
    }
}

// With an EPSG code its URN; without one the local system's WKT, so that GDAL reads no
// longitude and latitude (tests/host/Drawings.py reads both with GDAL).
TEST(GeoJsonWriter, CrsMemberGdalReads) {
    // Each case pairs an optional EPSG code with the CRS name expected in the output.
    const struct {
        std::optional<int> epsg;
        std::string name;
    } cases[] = {
        {28404, "urn:ogc:def:crs:EPSG::28404"},
        {std::nullopt, std::string(kLocalCrs)},
    };
    for (const auto& c : cases) {
        const rapidjson::Document doc = Parse(Write(test::SamplePoints(), c.epsg));
        ASSERT_TRUE(doc.HasMember("crs")) << c.name;
        EXPECT_EQ(Str(doc["crs"]["type"]), "name");
        EXPECT_EQ(Str(doc["crs"]["properties"]["name"]), c.name);
    }
    // The local system is written as WKT whose root is a LOCAL_CS, not as a geographic system.
    EXPECT_EQ(kLocalCrs.substr(0, 9), "LOCAL_CS[");
}

// A point with a non-finite easting or northing is dropped from the collection. A non-finite
// height only loses the third coordinate.
TEST(GeoJsonWriter, NoNumberNoFeature) {
    std::vector<points::Point> points = test::SamplePoints();
    points[0].place.x = std::numeric_limits<double>::quiet_NaN();
    points[1].place.z = std::numeric_limits<double>::infinity();
    const rapidjson::Document doc = Parse(Write(points, std::nullopt));
    ASSERT_EQ(doc["features"].Size(), points.size() - 1);
    // The first point was dropped, so feature 0 is the second point, now written without its
    // infinite height.
    EXPECT_EQ(doc["features"][0]["geometry"]["coordinates"].Size(), 2u);
    // Empty, the collection is still whole.
    EXPECT_EQ(Parse(Write({}, std::nullopt))["features"].Size(), 0u);
}

} // namespace
} // namespace mv72::host::geojson
