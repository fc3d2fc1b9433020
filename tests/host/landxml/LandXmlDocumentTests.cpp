// The writer's document read back with libxml2: valid against the schema's definitions of the
// elements it uses, and holding what the field book gave, where it belongs.
#include "Sample.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mv72::host::landxml {
namespace {

template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const { Free(p); }
};
using Doc = std::unique_ptr<xmlDoc, Deleter<xmlFreeDoc>>;
using XPathContext = std::unique_ptr<xmlXPathContext, Deleter<xmlXPathFreeContext>>;
using XPathObject = std::unique_ptr<xmlXPathObject, Deleter<xmlXPathFreeObject>>;
using SchemaParser = std::unique_ptr<xmlSchemaParserCtxt, Deleter<xmlSchemaFreeParserCtxt>>;
using Schema = std::unique_ptr<xmlSchema, Deleter<xmlSchemaFree>>;
using Validator = std::unique_ptr<xmlSchemaValidCtxt, Deleter<xmlSchemaFreeValidCtxt>>;

Doc Parse(const std::string& text) {
    return Doc(
        xmlReadMemory(text.data(), int(text.size()), "landxml.xml", nullptr, XML_PARSE_NONET));
}

// 0 when the document is valid, the number of problems otherwise.
int Validate(xmlDoc* doc) {
    SchemaParser parser(xmlSchemaNewParserCtxt(MV72_LANDXML_SCHEMA));
    Schema schema(xmlSchemaParse(parser.get()));
    if (!schema)
        return -1;
    Validator validator(xmlSchemaNewValidCtxt(schema.get()));
    return xmlSchemaValidateDoc(validator.get(), doc);
}

class Document : public ::testing::Test {
protected:
    void SetUp() override { Load(SampleDocument()); }

    void Load(const std::string& text) {
        doc_ = Parse(text);
        ASSERT_TRUE(doc_);
        xpath_.reset(xmlXPathNewContext(doc_.get()));
        xmlXPathRegisterNs(xpath_.get(), BAD_CAST "l",
                           BAD_CAST "http://www.landxml.org/schema/LandXML-1.2");
    }

    std::vector<xmlNode*> Nodes(const char* path) {
        XPathObject found(xmlXPathEvalExpression(BAD_CAST path, xpath_.get()));
        std::vector<xmlNode*> nodes;
        if (found && found->nodesetval)
            for (int i = 0; i < found->nodesetval->nodeNr; ++i)
                nodes.push_back(found->nodesetval->nodeTab[i]);
        return nodes;
    }
    // The text of the one node the path finds; "<none>" or "<several>" otherwise.
    std::string Text(const char* path) {
        const auto nodes = Nodes(path);
        if (nodes.size() != 1)
            return nodes.empty() ? "<none>" : "<several>";
        xmlChar* content = xmlNodeGetContent(nodes[0]);
        std::string text = reinterpret_cast<const char*>(content);
        xmlFree(content);
        return text;
    }

    Doc doc_;
    XPathContext xpath_;
};

TEST_F(Document, ValidatesAgainstTheSchemaDefinitions) {
    EXPECT_EQ(Validate(doc_.get()), 0);
}

TEST_F(Document, UnitsOnceInMetresAndDecimalDegrees) {
    EXPECT_EQ(Nodes("/l:LandXML/l:Units").size(), 1u);
    EXPECT_EQ(Text("/l:LandXML/l:Units/l:Metric/@linearUnit"), "meter");
    EXPECT_EQ(Text("/l:LandXML/l:Units/l:Metric/@angularUnit"), "decimal degrees");
    EXPECT_EQ(Text("/l:LandXML/l:Units/l:Metric/@directionUnit"), "decimal degrees");
    EXPECT_EQ(Text("/l:LandXML/@version"), "1.2");
}

TEST_F(Document, OneSurveyPerFileOneSetupPerStation) {
    EXPECT_EQ(Text("/l:LandXML/l:Survey[1]/l:SurveyHeader/@name"), "examples/traverse.txt");
    EXPECT_EQ(Text("/l:LandXML/l:Survey[2]/l:SurveyHeader/@name"), "b.txt");
    const char* setup = "/l:LandXML/l:Survey[1]/l:InstrumentSetup";
    EXPECT_EQ(Nodes(setup).size(), 1u);
    EXPECT_EQ(Text("/l:LandXML/l:Survey[1]/l:InstrumentSetup/@stationName"), "Ст1");
    EXPECT_EQ(Text("/l:LandXML/l:Survey[1]/l:InstrumentSetup/@instrumentHeight"), "1.52");
    EXPECT_EQ(Text("//l:InstrumentSetup[@stationName='Ст1']/l:InstrumentPoint/@pntRef"), "Ст1@1");
    EXPECT_EQ(Text("//l:InstrumentSetup[@stationName='Ст1']/l:InstrumentPoint/@timeStamp"),
              "2024-06-14T00:00:00");
    // The observation before any station has no setup to belong to.
    EXPECT_EQ(Nodes("//l:TargetPoint[@name='early']").size(), 0u);
    EXPECT_EQ(Nodes("/l:LandXML/l:Survey[2]/l:InstrumentSetup").size(), 1u);
}

TEST_F(Document, AzimuthIsTheBacksightToThePseudoPoint) {
    EXPECT_EQ(Text("//l:InstrumentSetup[@stationName='Ст1']/l:Backsight/@azimuth"), "123.758333");
    EXPECT_EQ(Text("//l:Backsight/l:BacksightPoint/@name"), "Ст1_азимут");
    EXPECT_EQ(Nodes("//l:InstrumentSetup[@stationName='S2']/l:Backsight").size(), 0u);
}

TEST_F(Document, ObservationValuesUnderTheirSetup) {
    const char* t1 = "//l:InstrumentSetup[@stationName='Ст1']/l:RawObservation[1]";
    EXPECT_EQ(Text((std::string(t1) + "/l:TargetPoint/@name").c_str()), "Т1");
    EXPECT_EQ(Text((std::string(t1) + "/@zenithAngle").c_str()), "91.5");
    EXPECT_EQ(Text((std::string(t1) + "/@slopeDistance").c_str()), "120.345");
    EXPECT_EQ(Text((std::string(t1) + "/@horizDistance").c_str()), "120.3");
    EXPECT_EQ(Text((std::string(t1) + "/@vertDistance").c_str()), "-3.15");
    EXPECT_EQ(Text((std::string(t1) + "/@targetHeight").c_str()), "1.7");
    EXPECT_EQ(Text((std::string(t1) + "/@timeStamp").c_str()), "2024-06-15T00:00:00");
    // The refused horizontal angle is left out, and a comment before the observation says so.
    EXPECT_EQ(Nodes((std::string(t1) + "/@horizAngle").c_str()).size(), 0u);
    const std::string comment =
        Text((std::string(t1) + "/preceding-sibling::comment()[1]").c_str());
    EXPECT_NE(comment.find("line 5"), std::string::npos) << comment;
    EXPECT_NE(comment.find("\"12x45\""), std::string::npos) << comment;
    EXPECT_EQ(Nodes("//l:InstrumentSetup[@stationName='Ст1']/l:RawObservation").size(), 4u);
}

TEST_F(Document, PointsAreNorthingEastingElevation) {
    const auto points = Nodes("/l:LandXML/l:CgPoints/l:CgPoint");
    // The station, the coordinate observation twice and a computed point; a coordinate
    // observation in the second file.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(Text("//l:CgPoint[@name='Ст1@1']"), "5000.125 3000.5 150.25");
    EXPECT_EQ(Text("//l:CgPoint[@name='Ст1@1']/@code"), "ПП");
    EXPECT_EQ(Text("//l:CgPoint[@name='Ст1@1']/@desc"), "репер");
    // Each CgPoints holds a name once: the repeated point opens a second group.
    for (xmlNode* group : Nodes("/l:LandXML/l:CgPoints")) {
        std::vector<std::string> names;
        for (xmlNode* p = group->children; p; p = p->next)
            if (p->type == XML_ELEMENT_NODE) {
                xmlChar* name = xmlGetProp(p, BAD_CAST "name");
                names.emplace_back(reinterpret_cast<const char*>(name));
                xmlFree(name);
            }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    }
}

TEST_F(Document, NamesAndNotesRoundTrip) {
    const auto targets = Nodes("//l:TargetPoint[@code='a&b']");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(Text("(//l:TargetPoint[@code='a&b'])[1]/@name"), "P<&\"'>1");
    EXPECT_EQ(Text("(//l:TargetPoint[@code='a&b'])[1]/@pntRef"), "P<&\"'>1@1");
    EXPECT_EQ(Text("(//l:TargetPoint[@code='a&b'])[1]/@desc"), "tab\there");
    // A control character XML cannot carry becomes U+FFFD.
    EXPECT_EQ(Text("//l:InstrumentSetup[@stationName='S2']/l:InstrumentPoint/@desc"),
              "bell\xEF\xBF\xBD--x-");
}

TEST_F(Document, EquipmentHoldsAnInstrumentsDetails) {
    EXPECT_EQ(Nodes("/l:LandXML/l:Survey/l:Equipment/l:InstrumentDetails/l:Corrections").size(),
              2u);
    EXPECT_EQ(Text("/l:LandXML/l:Survey[1]/l:Equipment/l:InstrumentDetails/@id"), "instrument1");
    EXPECT_EQ(Text("/l:LandXML/l:Survey[2]/l:Equipment/l:InstrumentDetails/@id"), "instrument2");
}

TEST_F(Document, EveryRawObservationNamesItsSetup) {
    const auto observations = Nodes("//l:RawObservation");
    ASSERT_EQ(observations.size(), 5u);
    EXPECT_EQ(Nodes("//l:RawObservation[@setupID = ../@id]").size(), observations.size());
}

// Point names repeat across field books; in the document each file's CgPoints carry its
// number, so that every reference names one file's points.
TEST_F(Document, PointNamesToldApartAcrossFiles) {
    EXPECT_EQ(Nodes("/l:LandXML/l:Survey[1]/following-sibling::l:CgPoints[1]/l:CgPoint"
                    "[substring(@name, string-length(@name) - 1) != '@1']")
                  .size(),
              0u);
    EXPECT_EQ(Text("/l:LandXML/l:Survey[2]/following-sibling::l:CgPoints/l:CgPoint/@name"),
              "Ст1@2");
    // The field book's name stays on the observation; the reference finds its file's point.
    EXPECT_EQ(Text("//l:InstrumentSetup[@stationName='S2']/l:RawObservation/l:TargetPoint/@name"),
              "Ст1");
    std::set<std::string> names;
    for (xmlNode* name : Nodes("//l:CgPoint/@name")) {
        xmlChar* text = xmlNodeGetContent(name);
        names.insert(reinterpret_cast<const char*>(text));
        xmlFree(text);
    }
    const auto references = Nodes("//@pntRef");
    ASSERT_EQ(references.size(), 4u);
    for (xmlNode* reference : references) {
        xmlChar* text = xmlNodeGetContent(reference);
        const std::string name = reinterpret_cast<const char*>(text);
        xmlFree(text);
        EXPECT_TRUE(names.count(name)) << name;
    }
}

TEST_F(Document, ComputedPointsSaySo) {
    EXPECT_EQ(Text("//l:CgPoint[@name='Т2@1']"), "5098.6000 3017.8650 150.0000");
    EXPECT_EQ(Text("//l:CgPoint[@name='Т2@1']/@desc"), "computed from station Ст1: угол");
}

// The documents mv72-host wrote for a field book, kept as its expected outputs.
class Exported : public Document {
protected:
    void SetUp() override {}
    void Open(const char* name) {
        std::ifstream file(std::string(MV72_EXPECTED_DIR "/") + name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        Load(std::string(std::istreambuf_iterator<char>(file), {}));
    }
    std::vector<std::string> Values(const char* path) {
        std::vector<std::string> values;
        for (xmlNode* node : Nodes(path)) {
            xmlChar* content = xmlNodeGetContent(node);
            values.emplace_back(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
        return values;
    }
    using Strings = std::vector<std::string>;
};

// examples/traverse.txt: three stations, their nine observations, three refused values.
TEST_F(Exported, TraverseThreeSetupsWithTheirObservations) {
    ASSERT_NO_FATAL_FAILURE(Open("traverse.landxml"));
    EXPECT_EQ(Validate(doc_.get()), 0);
    EXPECT_EQ(Values("//l:InstrumentSetup/@stationName"), (Strings{"Ст1", "Ст2", "Ст3"}));
    EXPECT_EQ(Values("//l:InstrumentSetup/@instrumentHeight"), (Strings{"1.52", "1.45", "1.5"}));
    EXPECT_EQ(Values("//l:InstrumentSetup[1]/l:RawObservation/l:TargetPoint/@name"),
              (Strings{"Т1", "Т2", "Т3", "5"}));
    EXPECT_EQ(Values("//l:InstrumentSetup[2]/l:RawObservation/l:TargetPoint/@name"),
              (Strings{"Т4", "Т5", "Т6"}));
    EXPECT_EQ(Values("//l:InstrumentSetup[3]/l:RawObservation/l:TargetPoint/@name"),
              (Strings{"Т7", "Т8"}));
    // 123°45'30" and 89°59'45"; 250.5 gon and 101.25 gon.
    EXPECT_EQ(Text("//l:TargetPoint[@name='Т1']/../@horizAngle"), "123.75833333333334");
    EXPECT_EQ(Text("//l:TargetPoint[@name='Т1']/../@zenithAngle"), "89.99583333333334");
    EXPECT_EQ(Text("//l:TargetPoint[@name='Т1']/@code"), "ГГС1");
    EXPECT_EQ(Text("//l:TargetPoint[@name='Т5']/../@horizAngle"), "225.45000000000002");
    EXPECT_EQ(Text("//l:TargetPoint[@name='Т5']/../@zenithAngle"), "91.125");
    EXPECT_EQ(Values("//l:Backsight/@azimuth"), (Strings{"45.50416666666667", "180"}));
    EXPECT_EQ(Values("//l:BacksightPoint/@name"), (Strings{"Ст1_азимут", "Ст2_азимут"}));
    // The points the field book gave, and those computed from the oriented stations'
    // observations (Ст3 has no azimuth and no backsight).
    EXPECT_EQ(Values("//l:CgPoint/@name"), (Strings{"Ст1", "Т1", "Т3", "Ст2", "Т4", "Т5", "Ст3"}));
    EXPECT_EQ(Text("//l:CgPoint[@name='Ст1']"), "512340.25 6421875.5 152.43");
    EXPECT_EQ(Text("//l:CgPoint[@name='Т4']/@desc"), "computed from station Ст2: бровка ");
    // The refused values: left out, each named in a comment before its observation.
    EXPECT_EQ(Nodes("//l:TargetPoint[@name='5']/../@slopeDistance").size(), 0u);
    const auto comments = Values("//l:InstrumentSetup/comment()");
    ASSERT_EQ(comments.size(), 3u);
    EXPECT_EQ(comments[0], " line 7: \"12x45\" refused for distance, metres, left out ");
    EXPECT_NE(comments[1].find("line 12: \"99.9x\""), std::string::npos) << comments[1];
    EXPECT_NE(comments[2].find("line 15: \"abc\""), std::string::npos) << comments[2];
}

// tests/data/markup.txt: names and a note with the characters XML reserves.
TEST_F(Exported, MarkupInNamesAndNotes) {
    ASSERT_NO_FATAL_FAILURE(Open("markup.landxml"));
    EXPECT_EQ(Validate(doc_.get()), 0);
    EXPECT_EQ(Text("//l:InstrumentSetup/@stationName"), "A<&\"'B");
    EXPECT_EQ(Text("//l:InstrumentSetup/l:RawObservation[1]/l:TargetPoint/@name"), "C&D>");
    EXPECT_EQ(Text("//l:InstrumentSetup/l:RawObservation[1]/l:TargetPoint/@desc"),
              "x<y \"z\" & 'w'");
    EXPECT_EQ(Values("//l:CgPoint/@name"), (Strings{"A<&\"'B", "E]]>--"}));
}

// The schema definitions themselves catch what matters: a repeated name in one group, an
// empty Equipment, instrument details without their corrections. (libxml2 does not resolve
// an IDREF such as setupID: EveryRawObservationNamesItsSetup checks those.)
TEST(SchemaDefinitions, RejectWhatAStrictReaderRejects) {
    const char* const documents[] = {
        R"(<CgPoints><CgPoint name="A">1 2</CgPoint><CgPoint name="A">3 4</CgPoint></CgPoints>)",
        R"(<Survey><SurveyHeader name="a"/><Equipment/></Survey>)",
        R"(<Survey><SurveyHeader name="a"/><Equipment><InstrumentDetails id="i1"/></Equipment></Survey>)",
    };
    for (const char* body : documents) {
        Doc doc = Parse(std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" date="2024-06-14" time="09:30:00" version="1.2">)") +
                        body + "</LandXML>");
        ASSERT_TRUE(doc) << body;
        EXPECT_GT(Validate(doc.get()), 0) << body;
    }
}

} // namespace
} // namespace mv72::host::landxml
