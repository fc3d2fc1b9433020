// The DXF writer: the drawing's structure, its layers and their limit, and its texts in the
// drawing's code page.
#include "SamplePoints.h"
#include "dxf/DxfText.h"
#include "dxf/DxfWriter.h"

#include <gtest/gtest.h>

#include <map>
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

std::string Write(const std::vector<points::Point>& points, bool sightLines) {
    std::ostringstream out;
    std::stringstream scratch;
    DxfWriter writer(out, scratch, Options{sightLines, 1.0});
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

std::vector<Entity> Entities(const Groups& groups) {
    std::vector<Entity> entities;
    bool inEntities = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& [code, value] = groups[i];
        if (code == 2 && value == "ENTITIES" && i > 0 && groups[i - 1].second == "SECTION")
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

TEST(DxfWriter, PointAndLabelPerPointEastAsXNorthAsY) {
    const auto points = test::SamplePoints();
    const std::vector<Entity> entities = Entities(Parse(Write(points, false)));
    ASSERT_EQ(entities.size(), 2 * points.size()); // no sight lines asked for
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Entity& point = entities[2 * i];
        const Entity& label = entities[2 * i + 1];
        EXPECT_EQ(point.type, "POINT");
        EXPECT_EQ(label.type, "TEXT");
        EXPECT_EQ(point.Get(8), label.Get(8)) << "a label on its point's layer";
    }
    const Entity& st1 = entities[0];
    EXPECT_EQ(st1.Get(8), "STATIONS");
    EXPECT_EQ(st1.Get(10), "3217.891");
    EXPECT_EQ(st1.Get(20), "5123.456");
    EXPECT_EQ(st1.Get(30), "152.43");
    EXPECT_EQ(entities[1].Get(1), TextValue("Ст1 (ПВ)"));
    // The same point computed from Ст1 and as station Ст2: a point on its code's layer
    // (none: POINTS) and a station on STATIONS.
    EXPECT_EQ(entities[6].Get(8), "POINTS");
    EXPECT_EQ(entities[8].Get(8), "STATIONS");
    EXPECT_EQ(entities[4].Get(8), "GGS1");
    // Without a height, no Z.
    EXPECT_EQ(entities[12].Get(30), "<none>");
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
    EXPECT_EQ(entities[2 * kMaxCodeLayers].Get(8), "POINTS");
    EXPECT_EQ(entities[2 * (kMaxCodeLayers - 1)].Get(8), "K999");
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

} // namespace
} // namespace mv72::host::dxf
