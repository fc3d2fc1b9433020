// The DXF writer: the drawing's structure, its points as blocks with attributes, its layers and
// their limit, and its texts in the drawing's code page.
#include "SamplePoints.h"
#include "dxf/DxfText.h"
#include "dxf/DxfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mv72::host::dxf {
namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// The drawing's (code, value) pairs; every line ends with CR LF.
Groups Parse(const std::string& text) {
    Groups groups;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t codeEnd = text.find("\r\n", at);
        const std::size_t valueEnd = text.find("\r\n", codeEnd + 2);
        if (codeEnd == std::string::npos || valueEnd == std::string::npos) {
            ADD_FAILURE() << "unfinished group at " << at;
            break;
        }
        groups.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                            text.substr(codeEnd + 2, valueEnd - codeEnd - 2));
        at = valueEnd + 2;
    }
    return groups;
}

std::string Write(const std::vector<points::Point>& points, bool sightLines,
                  double textHeight = 1.0) {
    std::ostringstream out;
    std::stringstream scratch;
    DxfWriter writer(out, scratch, Options{sightLines, textHeight});
    for (const auto& p : points)
        writer.Add(p);
    writer.Finish();
    return out.str();
}

// An entity: its type and its groups up to the next entity.
struct Entity {
    std::string type;
    std::multimap<int, std::string> groups;
    std::string Get(int code) const {
        const auto found = groups.find(code);
        return found == groups.end() ? "<none>" : found->second;
    }
};

// The entities of a section: ENTITIES, or BLOCKS with its BLOCK and ENDBLK among them.
std::vector<Entity> Entities(const Groups& groups, const std::string& section = "ENTITIES") {
    std::vector<Entity> entities;
    bool inEntities = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& [code, value] = groups[i];
        if (code == 2 && value == section && i > 0 && groups[i - 1].second == "SECTION")
            inEntities = true;
        else if (inEntities && code == 0 && value == "ENDSEC")
            break;
        else if (inEntities && code == 0)
            entities.push_back({value, {}});
        else if (inEntities && !entities.empty())
            entities.back().groups.emplace(code, value);
    }
    return entities;
}

// The names of the LAYER table's entries, and the count its header gives.
std::pair<std::vector<std::string>, int> LayerTable(const Groups& groups) {
    std::vector<std::string> names;
    int declared = -1;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i] == std::pair<int, std::string>(0, "TABLE") && groups[i + 1].second == "LAYER")
            declared = std::stoi(groups[i + 2].second);
        if (groups[i] == std::pair<int, std::string>(0, "LAYER"))
            names.push_back(groups[i + 1].second);
    }
    return {names, declared};
}

TEST(DxfWriter, SectionsHeaderAndEnd) {
    const Groups groups = Parse(Write(test::SamplePoints(), false));
    std::vector<std::string> sections;
    std::map<std::string, std::string> header;
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].second == "SECTION")
            sections.push_back(groups[i + 1].second);
        if (groups[i].first == 9)
            header[groups[i].second] = groups[i + 1].second;
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    EXPECT_EQ(header["$ACADVER"], "AC1009");
    EXPECT_EQ(header["$DWGCODEPAGE"], "ANSI_1251");
    // The extents' first corner: the least easting and northing, computed: to 4 decimals.
    EXPECT_EQ(header["$EXTMIN"], "3137.8910");
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.back(), (std::pair<int, std::string>(0, "EOF")));
}

// An entity as a line: its type and layer; an INSERT's block, attributes-follow flag and place;
// an ATTRIB's tag, value and height.
std::string Describe(const Entity& e) {
    std::string line = e.type + " " + e.Get(8);
    if (e.type == "INSERT")
        line += " " + e.Get(2) + " 66=" + e.Get(66) + " " + e.Get(10) + " " + e.Get(20) + " " +
                e.Get(30);
    if (e.type == "ATTRIB")
        line += " " + e.Get(2) + "=" + e.Get(1) + " h=" + e.Get(40);
    return line;
}

TEST(DxfWriter, EachPointAnInsertOfItsKindsBlockWithItsAttributes) {
    using points::Kind;
    const auto make = [](const char* name, Kind kind, points::Position place,
                         std::optional<std::string> code, bool carried = false) {
        points::Point p;
        p.name = name;
        p.kind = kind;
        p.place = place;
        p.code = std::move(code);
        p.carried = carried;
        p.sightFrom = points::Position{100.0, 200.0, 10.0};
        return p;
    };
    const struct {
        const char* what;
        points::Point point;
        bool sightLines;
        std::vector<std::string> sequence;
    } cases[] = {
        {"a station on STATIONS, east as X, north as Y, its values as given",
         make("Ст1", Kind::Station, {5123.456, 3217.891, 152.43}, "ПВ"),
         true,
         {"INSERT STATIONS STATION 66=1 3217.891 5123.456 152.43",
          "ATTRIB STATIONS NAME=" + TextValue("Ст1") + " h=1", "ATTRIB STATIONS HEIGHT=152.43 h=1",
          "ATTRIB STATIONS CODE=" + TextValue("ПВ") + " h=1", "SEQEND STATIONS"}},
        {"a station placed by its traverse: computed, to 4 decimals",
         make("Ст2", Kind::Station, {5222.456, 3385.891, 154.118}, std::nullopt, true),
         false,
         {"INSERT STATIONS STATION 66=1 3385.8910 5222.4560 154.1180",
          "ATTRIB STATIONS NAME=" + TextValue("Ст2") + " h=1",
          "ATTRIB STATIONS HEIGHT=154.1180 h=1", "ATTRIB STATIONS CODE= h=1", "SEQEND STATIONS"}},
        {"a measured point without a code on POINTS, with its sight line",
         make("Ref", Kind::Measured, {4973.456, 3137.891, 150.112}, std::nullopt),
         true,
         {"LINE SIGHT_LINES", "INSERT POINTS MEASURED_POINT 66=1 3137.891 4973.456 150.112",
          "ATTRIB POINTS NAME=Ref h=1", "ATTRIB POINTS HEIGHT=150.112 h=1",
          "ATTRIB POINTS CODE= h=1", "SEQEND POINTS"}},
        {"a computed point on its code's layer, without sight lines",
         make("Т1", Kind::Computed, {5180.25, 3290.5, 153.01}, "ГГС1"),
         false,
         {"INSERT GGS1 COMPUTED_POINT 66=1 3290.5000 5180.2500 153.0100",
          "ATTRIB GGS1 NAME=" + TextValue("Т1") + " h=1", "ATTRIB GGS1 HEIGHT=153.0100 h=1",
          "ATTRIB GGS1 CODE=" + TextValue("ГГС1") + " h=1", "SEQEND GGS1"}},
        {"a point without a height: no Z, an empty height; its code as written, escaped",
         make("50% \\U+0041", Kind::Computed, {5240.0, 3420.0, {}}, "зб 2"),
         true,
         {"LINE SIGHT_LINES", "INSERT ZB_2 COMPUTED_POINT 66=1 3420.0000 5240.0000 <none>",
          "ATTRIB ZB_2 NAME=50% \\U+005CU+0041 h=1", "ATTRIB ZB_2 HEIGHT= h=1",
          "ATTRIB ZB_2 CODE=" + TextValue("зб 2") + " h=1", "SEQEND ZB_2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> sequence;
        for (const Entity& e : Entities(Parse(Write({c.point}, c.sightLines))))
            sequence.push_back(Describe(e));
        EXPECT_EQ(sequence, c.sequence) << c.what;
    }
}

// The blocks, one a kind, each a POINT at its base point and the attributes' definitions; each
// INSERT names one of them and is followed by an ATTRIB for each of its ATTDEFs, in their order,
// and a SEQEND: the structure R12 readers expect.
TEST(DxfWriter, BlocksDefineTheAttributesEachInsertCarries) {
    const Groups groups = Parse(Write(test::SamplePoints(), true));
    std::map<std::string, std::vector<std::string>> tags; // of each block's ATTDEFs
    std::string block;
    std::vector<std::string> blocks;
    for (const Entity& e : Entities(groups, "BLOCKS")) {
        EXPECT_EQ(e.Get(8), "0") << e.type << " in " << block;
        if (e.type == "BLOCK") {
            block = e.Get(2);
            blocks.push_back(block);
            EXPECT_EQ(e.Get(3), block);
            EXPECT_EQ(e.Get(70), "2") << block << ": not flagged as having attributes";
            EXPECT_EQ(e.Get(10) + " " + e.Get(20) + " " + e.Get(30), "0 0 0") << block;
        } else if (e.type == "POINT") {
            EXPECT_EQ(e.Get(10) + " " + e.Get(20) + " " + e.Get(30), "0 0 0") << block;
        } else if (e.type == "ATTDEF") {
            tags[block].push_back(e.Get(2));
            EXPECT_EQ(e.Get(1), "") << block;
            EXPECT_NE(e.Get(3), "<none>") << block << ": no prompt";
            EXPECT_EQ(e.Get(70), "0") << block;
        } else if (e.type != "ENDBLK") {
            ADD_FAILURE() << e.type << " in " << block;
        }
    }
    EXPECT_EQ(blocks, (std::vector<std::string>{"STATION", "MEASURED_POINT", "COMPUTED_POINT"}));
    for (const std::string& name : blocks)
        EXPECT_EQ(tags[name], (std::vector<std::string>{"NAME", "HEIGHT", "CODE"})) << name;

    const std::vector<Entity> entities = Entities(groups);
    std::size_t inserts = 0;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (entities[i].type != "INSERT")
            continue;
        ++inserts;
        const std::string name = entities[i].Get(2);
        ASSERT_TRUE(tags.count(name)) << name;
        std::vector<std::string> following;
        for (std::size_t k = 1; k <= tags[name].size() && i + k < entities.size(); ++k)
            following.push_back(entities[i + k].type + " " + entities[i + k].Get(2));
        std::vector<std::string> wanted;
        for (const std::string& tag : tags[name])
            wanted.push_back("ATTRIB " + tag);
        EXPECT_EQ(following, wanted) << "after INSERT " << inserts;
        ASSERT_LT(i + tags[name].size() + 1, entities.size());
        EXPECT_EQ(entities[i + tags[name].size() + 1].type, "SEQEND");
    }
    EXPECT_EQ(inserts, test::SamplePoints().size());
}

// --text-height: the attributes' height where they are defined and filled in, and their places
// beside the point in text heights (the name above right, the height and the code below).
TEST(DxfWriter, TextHeightSetsTheAttributes) {
    const struct {
        double height;
        std::string written, name, below;
    } cases[] = {
        {1.0, "1", "3218.3910 5123.9560", "3218.3910 5122.4560"},
        {0.25, "0.25", "3218.0160 5123.5810", "3218.0160 5123.2060"},
        {2.5, "2.5", "3219.1410 5124.7060", "3219.1410 5120.9560"},
    };
    const std::vector<points::Point> station = {test::SamplePoints().front()};
    for (const auto& c : cases) {
        const Groups groups = Parse(Write(station, false, c.height));
        std::vector<std::string> heights, places;
        for (const std::string section : {"BLOCKS", "ENTITIES"})
            for (const Entity& e : Entities(groups, section))
                if (e.type == "ATTDEF" || e.type == "ATTRIB")
                    heights.push_back(e.Get(40));
        for (const Entity& e : Entities(groups))
            if (e.type == "ATTRIB")
                places.push_back(e.Get(10) + " " + e.Get(20));
        EXPECT_EQ(heights, std::vector<std::string>(3 * 3 + 3, c.written)) << c.height;
        ASSERT_EQ(places.size(), 3u) << c.height;
        EXPECT_EQ(places[0], c.name) << c.height;
        EXPECT_EQ(places[1], c.below) << c.height;
        const auto size =
            std::find(groups.begin(), groups.end(), Groups::value_type(9, "$TEXTSIZE"));
        ASSERT_LT(size + 1, groups.end());
        EXPECT_EQ(size[1].second, c.written) << "$TEXTSIZE";
    }
}

TEST(DxfWriter, SightLinesFromTheirStation) {
    const auto points = test::SamplePoints();
    const std::vector<Entity> entities = Entities(Parse(Write(points, true)));
    std::vector<const Entity*> lines;
    for (const Entity& e : entities)
        if (e.type == "LINE")
            lines.push_back(&e);
    ASSERT_EQ(lines.size(), 4u); // the computed points; measured Ref has no station place given
    EXPECT_EQ(lines[0]->Get(8), "SIGHT_LINES");
    EXPECT_EQ(lines[0]->Get(10), "3217.891"); // from Ст1
    EXPECT_EQ(lines[0]->Get(20), "5123.456");
    EXPECT_EQ(lines[0]->Get(11), "3290.5000"); // to Т1, computed: to 4 decimals
    EXPECT_EQ(lines[0]->Get(21), "5180.2500");
}

TEST(DxfWriter, EveryLayerInTheTableOnce) {
    const Groups groups = Parse(Write(test::SamplePoints(), true));
    const auto [names, declared] = LayerTable(groups);
    EXPECT_EQ(int(names.size()), declared);
    const std::set<std::string> table(names.begin(), names.end());
    EXPECT_EQ(table.size(), names.size());
    EXPECT_EQ(table, (std::set<std::string>{"0", "STATIONS", "POINTS", "SIGHT_LINES", "GGS1",
                                            "LEP-1", "ZB_2"}));
    for (const Entity& e : Entities(groups))
        EXPECT_TRUE(table.count(e.Get(8))) << e.type << " on " << e.Get(8);
}

// Layers stay few whatever the codes: past the limit, points go on POINTS.
TEST(DxfWriter, CodeLayersAreCapped) {
    std::vector<points::Point> points;
    for (std::size_t i = 0; i < kMaxCodeLayers + 5; ++i) {
        points::Point p;
        p.name = std::to_string(i);
        p.place = {double(i), 0.0, {}};
        p.code = "K" + std::to_string(i);
        points.push_back(p);
    }
    const Groups groups = Parse(Write(points, false));
    const auto [names, declared] = LayerTable(groups);
    EXPECT_EQ(names.size(), 4 + kMaxCodeLayers);
    EXPECT_EQ(declared, int(names.size()));
    const std::vector<Entity> entities = Entities(groups);
    // An INSERT, its three ATTRIBs and its SEQEND a point.
    EXPECT_EQ(entities[5 * kMaxCodeLayers].Get(8), "POINTS");
    EXPECT_EQ(entities[5 * (kMaxCodeLayers - 1)].Get(8), "K999");
}

TEST(DxfText, TextValuesInCodePage1251) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Т1 ГГС", "\xD2"
                   "1 \xC3\xC3\xD1"},
        {"ёЁ№°", "\xB8\xA8\xB9\xB0"},
        {"Größe", "Gr\\U+00F6\\U+00DFe"}, // not in the code page
        {"50%%u", "50%%%%u"},             // no control code
        {"50% x", "50% x"},               // a single % is none
        {"a\\b", "a\\b"},                 // nor a \ but before U+ or M+
        {"\\U+0041\\m+", "\\U+005CU+0041\\U+005Cm+"},
        {"line\r\nend\tx", "line  end x"},
        {"\xF0\x9F\x98\x80", "?"},  // beyond U+FFFF
        {"bad\xC3", "bad\\U+FFFD"}, // not UTF-8
        // At most 250 bytes: a longer text is cut after a whole character, escape or control
        // code and ends in the ellipsis (byte 0x85), which counts.
        {std::string(250, 'x'), std::string(250, 'x')},
        {std::string(251, 'x'), std::string(249, 'x') + "\x85"},
        {std::string(249, 'x') + "─", std::string(249, 'x') + "\x85"},
        {std::string(243, 'x') + "─", std::string(243, 'x') + "\\U+2500"},
        {std::string(244, 'x') + "──", std::string(244, 'x') + "\x85"},
        {std::string(246, 'x') + "%%", std::string(246, 'x') + "%%%%"},
        {std::string(247, 'x') + "%%", std::string(247, 'x') + "\x85"},
        {std::string(300, 'x'), std::string(249, 'x') + "\x85"},
    };
    for (const auto& c : cases) {
        const std::string out = TextValue(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_LE(out.size(), kMaxTextValue) << c.in;
    }
    // Long names of Cyrillic letters and of escapes alike.
    for (const std::string unit : {"Ж", "─", "%%", "\\U+"})
        for (std::size_t n = 100; n < 140; ++n) {
            std::string in;
            for (std::size_t i = 0; i < n; ++i)
                in += unit;
            EXPECT_LE(TextValue(in).size(), kMaxTextValue) << unit << " x " << n;
        }
}

TEST(DxfText, LayerNamesR12Accepts) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"ГГС1", "GGS1"},
        {"ЛЭП-1", "LEP-1"},
        {"зб 2", "ZB_2"},
        {"Щука", "SHCHUKA"},
        {"объект", "OBEKT"},
        {"$a_b-c", "$A_B-C"},
        {"ёж", "EZH"},
        {"a.b/c", "A_B_C"},
        {"", ""},
        {std::string(40, 'z'), std::string(31, 'Z')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerName(c.in), c.out) << c.in;
}

// Codes and names of plain ASCII and Russian letters are written at once, anything else
// character by character: both ways give the same bytes. A text ending in ё goes the second
// way throughout, the same text without it the first.
TEST(DxfText, PlainTextsAsTheOthers) {
    const std::vector<std::string> pool = {"a", "Z", "7", " ", "-", "_", "$", ".", "~", "А",
                                           "Я", "а", "п", "р", "я", "Ж", "щ", "ъ", "Ь", "ю"};
    std::mt19937 random(72);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::size_t n = random() % 60; n > 0; --n)
            text += pool[random() % pool.size()];
        EXPECT_EQ(TextValue(text + "ё"), TextValue(text) + TextValue("ё")) << text;
        EXPECT_EQ(LayerName(text + "ё"), (LayerName(text) + "E").substr(0, 31)) << text;
    }
}

} // namespace
} // namespace mv72::host::dxf
