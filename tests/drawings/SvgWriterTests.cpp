// The SVG plan: north up at equal scale inside the page, stations, dots, names and sight
// lines, escaping, and thinning that keeps a large survey's file bounded by the page while a
// blunder stays in sight.
#include "SamplePoints.h"
#include "svg/LabelText.h"
#include "svg/SvgWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <regex>
#include <sstream>

namespace mv72::host::svg {
namespace {

std::string Write(const std::vector<points::Point>& points) {
    std::ostringstream out;
    std::stringstream scratch;
    SvgWriter writer(out, scratch, Options{"участок <1> & 2"});
    for (const auto& p : points)
        writer.Add(p);
    writer.Finish();
    return out.str();
}

struct Dot {
    double x, y;
};
std::vector<Dot> Dots(const std::string& svg) {
    std::vector<Dot> dots;
    static const std::regex circle(R"re(<circle cx="([-0-9.]+)" cy="([-0-9.]+)")re");
    for (std::sregex_iterator i(svg.begin(), svg.end(), circle), end; i != end; ++i)
        dots.push_back({std::stod((*i)[1]), std::stod((*i)[2])});
    return dots;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The page's size from the root element.
std::pair<double, double> PageSize(const std::string& svg) {
    std::smatch m;
    static const std::regex size(R"re(<svg [^>]*width="([0-9.]+)" height="([0-9.]+)")re");
    EXPECT_TRUE(std::regex_search(svg, m, size));
    return {std::stod(m[1]), std::stod(m[2])};
}

// Two points 100 m east and 100 m north of a station: equal distances on the page, north up,
// east to the right, all inside the page.
TEST(SvgWriter, NorthUpEqualScaleInsideThePage) {
    std::vector<points::Point> points(3);
    points[0].name = "S";
    points[0].kind = points::Kind::Station;
    points[0].place = {1000, 2000, {}};
    points[1].name = "E";
    points[1].place = {1000, 2100, {}};
    points[2].name = "N";
    points[2].place = {1100, 2000, {}};
    const std::string svg = Write(points);
    const auto dots = Dots(svg);
    ASSERT_EQ(dots.size(), 2u);
    const auto [width, height] = PageSize(svg);
    for (const Dot& d : dots) {
        EXPECT_GT(d.x, 0);
        EXPECT_LT(d.x, width);
        EXPECT_GT(d.y, 0);
        EXPECT_LT(d.y, height);
    }
    const Dot east = dots[0], north = dots[1];
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<path d="M([0-9.]+) ([0-9.]+)l5\.5)re")));
    const Dot station{std::stod(m[1]), std::stod(m[2]) + 6};    // the triangle's apex is 6 above
    EXPECT_NEAR(east.y, station.y, 0.1);                        // east: same height,
    EXPECT_GT(east.x, station.x);                               // to the right;
    EXPECT_NEAR(north.x, station.x, 0.1);                       // north: straight
    EXPECT_LT(north.y, station.y);                              // up,
    EXPECT_NEAR(east.x - station.x, station.y - north.y, 0.15); // at the same scale.
}

TEST(SvgWriter, StationsPointsNamesSightLinesAndEscaping) {
    const auto points = test::SamplePoints();
    const std::string svg = Write(points);
    EXPECT_EQ(Count(svg, "l5.5 9.5h-11z"), 2u);          // two stations
    EXPECT_EQ(Count(svg, "<circle"), points.size() - 2); // a dot each point
    EXPECT_EQ(Count(svg, "fill=\"#0a5ad6\""), 1u);       // Ref, measured
    // A sight line for each computed point: from its station.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<path d="(M[^"]*)"/>)re")));
    EXPECT_EQ(Count(m[1], "M"), 4u);
    EXPECT_EQ(Count(m[1], "L"), 4u);
    EXPECT_NE(svg.find(">Ст1</text>"), std::string::npos);
    EXPECT_NE(svg.find(">A&lt;&amp;&quot;&apos;&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>участок &lt;1&gt; &amp; 2</title>"), std::string::npos);
    EXPECT_EQ(svg.find("A<&"), std::string::npos);
}

TEST(SvgWriter, ScaleBarOfARoundLengthAndNorthArrow) {
    const std::string svg = Write(test::SamplePoints());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        svg, m, std::regex(R"re(v4h([0-9.]+)v-4"[^>]*/>\s*<text[^>]*>([0-9.]+) (m|km)</text>)re")));
    const double metres = std::stod(m[2]) * (m[3] == "km" ? 1000 : 1);
    const double exponent = std::floor(std::log10(metres));
    const double leading = metres / std::pow(10, exponent);
    EXPECT_TRUE(std::abs(leading - 1) < 1e-9 || std::abs(leading - 2) < 1e-9 ||
                std::abs(leading - 5) < 1e-9)
        << metres;
    // The sample spans 282 m east to west on 920 units: 50 m is about a sixth of it.
    EXPECT_EQ(metres, 50);
    EXPECT_GT(std::stod(m[1]), 100);
    EXPECT_NE(svg.find(">N</text>"), std::string::npos);
}

// Thousands of points in a small area: dots one a cell, names one a label cell, the file's
// size set by the page; the blunder 5 km off keeps its dot, its sight line and its name.
TEST(SvgWriter, ThinningKeepsTheFileBoundedAndTheBlunderInSight) {
    const std::string small = Write(test::SyntheticSurvey(20, 200));
    const std::string large = Write(test::SyntheticSurvey(20, 2000));
    EXPECT_LT(large.size(), small.size() * 2);
    EXPECT_LT(large.size(), 1u << 20);
    const auto [width, height] = PageSize(large);
    const double labelCells = (width / kLabelCellWidth + 1) * (height / kLabelCellHeight + 1);
    EXPECT_LE(Count(large, "</text>"), labelCells + 3); // with the legend's texts
    EXPECT_LT(Count(large, "<circle"), 40001u / 5);
    EXPECT_NE(large.find(">blunder</text>"), std::string::npos);
    EXPECT_NE(large.find("40001 points"), std::string::npos);
    // The blunder's dot stands alone, far from the survey's.
    const auto dots = Dots(large);
    ASSERT_FALSE(dots.empty());
    const Dot blunder = dots.back();
    double nearest = 1e9;
    for (std::size_t i = 0; i + 1 < dots.size(); ++i)
        nearest = std::min(nearest, std::hypot(dots[i].x - blunder.x, dots[i].y - blunder.y));
    EXPECT_GT(nearest, 200);
}

// Extents up to the doubles' limits: every number on the page finite and on it, the page its
// usual size.
TEST(SvgWriter, HugeExtentsStayOnThePage) {
    const struct {
        points::Position a, b;
    } cases[] = {
        {{0, 0, {}}, {1e9, 1e9, {}}},
        {{-1e9, 0, {}}, {1e9, 1, {}}},
        {{-1.7e308, -1.7e308, {}}, {1.7e308, 1.7e308, {}}},
        {{0, -DBL_MAX, {}}, {1, DBL_MAX, {}}},
        {{-DBL_MAX, -DBL_MAX, {}}, {DBL_MAX, DBL_MAX, {}}},
    };
    for (const auto& c : cases) {
        std::vector<points::Point> points(3);
        points[0].kind = points::Kind::Station;
        points[0].name = "S";
        points[0].place = c.a;
        points[1].name = "P";
        points[1].place = c.b;
        points[1].sightFrom = c.a;
        points[2].name = "M";
        points[2].place = {c.a.x / 2 + c.b.x / 2, c.a.y / 2 + c.b.y / 2, {}};
        const std::string svg = Write(points);
        const std::string where = std::to_string(c.a.x) + " " + std::to_string(c.b.x);
        EXPECT_EQ(svg.find("nan"), std::string::npos) << where;
        EXPECT_EQ(svg.find("inf"), std::string::npos) << where;
        const auto [width, height] = PageSize(svg);
        EXPECT_EQ(width, 1000) << where;
        EXPECT_LT(height, 2000) << where;
        const auto dots = Dots(svg);
        EXPECT_EQ(dots.size(), 2u) << where;
        for (const Dot& d : dots) {
            EXPECT_TRUE(d.x >= 0 && d.x <= width && d.y >= 0 && d.y <= height) << where;
        }
        EXPECT_NE(svg.find(">P</text>"), std::string::npos) << where;
    }
}

// A name is drawn escaped and cut to kMaxLabel bytes, the ellipsis included, after a whole
// character or reference.
TEST(SvgWriter, NamesAreBoundedAfterEscaping) {
    const auto repeat = [](const std::string& unit, std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    const std::string ellipsis = "…";
    const struct {
        std::string in, out;
    } cases[] = {
        {"Т1 <a>", "Т1 &lt;a&gt;"},
        {repeat("x", 250), repeat("x", 250)},
        {repeat("x", 251), repeat("x", 247) + ellipsis},
        {repeat("x", 100000), repeat("x", 247) + ellipsis},
        {repeat("Ж", 125), repeat("Ж", 125)},
        {repeat("Ж", 50000), repeat("Ж", 123) + ellipsis},
        {repeat("&", 100000), repeat("&amp;", 49) + ellipsis},
        {repeat("x", 246) + "\"" + repeat("x", 10), repeat("x", 246) + ellipsis},
        {repeat("x", 245) + "ЖЖЖ", repeat("x", 245) + "Ж" + ellipsis},
        {repeat("x", 245) + "\xC3" + repeat("x", 10), repeat("x", 245) + ellipsis},
    };
    for (const auto& c : cases) {
        std::vector<points::Point> points(1);
        points[0].name = c.in;
        const std::string svg = Write(points);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            svg, m,
            std::regex(
                R"re(<text x="[0-9.]+" y="[0-9.]+"(?: text-anchor="end")?>([^<]*)</text>)re")));
        EXPECT_EQ(m[1].str(), c.out) << c.in.substr(0, 20);
        EXPECT_LE(m[1].length(), kMaxLabel);
    }
}

TEST(SvgWriter, EmptyPlanIsStillAPage) {
    const std::string svg = Write({});
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("0 stations, 0 points"), std::string::npos);
}

} // namespace
} // namespace mv72::host::svg
