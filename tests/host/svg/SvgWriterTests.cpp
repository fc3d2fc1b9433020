// The SVG plan: north up at equal scale inside the page, stations, dots, names and sight
// lines, escaping, and thinning that keeps a large survey's file bounded by the page while a
// blunder stays in sight; marked points with their residuals' arrows, names that never
// overlap, the legend, the grid of round coordinates, the XML declaration.
#include "SamplePoints.h"
#include "svg/LabelText.h"
#include "svg/SvgWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <array>
#include <cmath>
#include <regex>
#include <sstream>

namespace mv72::host::svg {
namespace {

std::string Write(const std::vector<points::Point>& points,
                  const std::vector<survey::Pair>& pairs = {}, bool standalone = true) {
    std::ostringstream out;
    std::stringstream scratch;
    SvgWriter writer(out, scratch, Options{"участок <1> & 2", standalone});
    for (const auto& p : points)
        writer.Add(p);
    for (const auto& pair : pairs)
        writer.Mark(pair);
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

// The group that begins with `opening`, up to its end (empty when there is none).
std::string Group(const std::string& svg, const std::string& opening) {
    const std::size_t at = svg.find(opening);
    return at == std::string::npos ? "" : svg.substr(at, svg.find("</g>", at) - at);
}
const std::string kSightLines = "<g fill=\"none\" stroke=\"#8fa3b8\"";
const std::string kNames = "<g font-size=\"11.0\" stroke=\"white\"";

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
    EXPECT_EQ(Count(svg, "l5.5 9.5h-11z"), 2u);            // two stations
    EXPECT_EQ(Dots(svg).size(), points.size() - 2);        // a dot each point
    EXPECT_EQ(Count(svg, "r=\"2\" fill=\"#0a5ad6\""), 1u); // Ref, measured
    // A sight line for each computed point: from its station.
    std::smatch m;
    const std::string sights = Group(svg, kSightLines);
    ASSERT_TRUE(std::regex_search(sights, m, std::regex(R"re(<path d="(M[^"]*)"/>)re")));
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

// Thousands of points in a small area: dots one a cell, names no more than their boxes cover
// the page, the file's size set by the page; the blunder 5 km off keeps its dot, its sight
// line and its name.
TEST(SvgWriter, ThinningKeepsTheFileBoundedAndTheBlunderInSight) {
    const std::string small = Write(test::SyntheticSurvey(20, 200));
    const std::string large = Write(test::SyntheticSurvey(20, 2000));
    EXPECT_LT(large.size(), small.size() * 2);
    EXPECT_LT(large.size(), 1u << 20);
    const auto [width, height] = PageSize(large);
    const double boxes = width * height / (kLabelFont * kLabelFont * kCharWidth);
    EXPECT_LE(Count(large, "</text>"), boxes);
    EXPECT_LT(Dots(large).size(), 40001u / 5);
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

// Extents up to the doubles' limits, marked pairs across them included: every number on the
// page finite and on it, the page its usual size.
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
        // Marked pairs across the whole extent, and one of no number, left out.
        std::vector<survey::Pair> pairs(3);
        pairs[0].first.place = c.a;
        pairs[0].second.place = c.b;
        pairs[1].first.place = points[2].place;
        pairs[1].second.place = c.a;
        pairs[2].first.place = {NAN, 0, {}};
        for (auto& pair : pairs) {
            pair.dx = pair.second.place.x - pair.first.place.x;
            pair.dy = pair.second.place.y - pair.first.place.y;
            pair.marked = true;
        }
        const std::string svg = Write(points, pairs);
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
        EXPECT_NE(svg.find("2 marked; "), std::string::npos) << where;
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
        const std::string svg = Group(Write(points), kNames);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            svg, m,
            std::regex(
                R"re(<text x="[0-9.]+" y="[0-9.]+"(?: text-anchor="end")?>([^<]*)</text>)re")));
        EXPECT_EQ(m[1].str(), c.out) << c.in.substr(0, 20);
        EXPECT_LE(m[1].length(), kMaxLabel);
    }
}

// Points at the corners of a 100 m square, east 1000 to 1100, north 2000 to 2100: 9.2 page
// units a metre.
std::vector<points::Point> Square() {
    std::vector<points::Point> points(2);
    points[0].name = "SW";
    points[0].place = {2000, 1000, {}};
    points[1].name = "NE";
    points[1].place = {2100, 1100, {}};
    return points;
}

survey::Pair MakePair(double x, double y, double dx, double dy) {
    survey::Pair pair;
    pair.name = "M";
    pair.first.place = {x, y, {}};
    pair.second.place = {x + dx, y + dy, {}};
    pair.dx = dx;
    pair.dy = dy;
    pair.distance = std::hypot(dx, dy);
    pair.marked = true;
    return pair;
}

// The page place of a ground point, from the square's two dots.
Dot OnPage(const std::vector<Dot>& square, double north, double east) {
    const double scale = (square[1].x - square[0].x) / 100;
    return {square[0].x + (east - 1000) * scale, square[0].y - (north - 2000) * scale};
}

bool Round(double value) {
    const double leading = value / std::pow(10, std::floor(std::log10(value) + 1e-9));
    return std::abs(leading - 1) < 1e-9 || std::abs(leading - 2) < 1e-9 ||
           std::abs(leading - 5) < 1e-9;
}

// Each marked pair: a magenta ring at its second position and an arrow from its first along
// (dy east, dx north), exaggerated by one round factor that makes the longest arrow 24 to 60
// units; a residual longer than that on the page is drawn as it is. The legend names the
// factor and an arrow of a round length.
TEST(SvgWriter, MarkedPointsAndTheirResiduals) {
    const struct {
        std::vector<std::array<double, 2>> residuals; // dx, dy
        double factor;
        std::string legend;
    } cases[] = {
        {{{0.03, 0.04}}, 100, "residuals ×100: this arrow = 2 cm"},
        {{{0.03, 0.04}, {-0.2, 0}, {0, -0.01}}, 20, "residuals ×20: this arrow = 20 cm"},
        {{{0.005, -0.002}}, 1000, "residuals ×1000: this arrow = 2 mm"},
        {{{10, -3}, {0.05, 0.05}}, 1, "residuals ×1: this arrow = 2 m"},
    };
    for (const auto& c : cases) {
        std::vector<survey::Pair> pairs;
        for (std::size_t i = 0; i < c.residuals.size(); ++i)
            pairs.push_back(
                MakePair(2020 + 20 * double(i), 1030, c.residuals[i][0], c.residuals[i][1]));
        const std::string svg = Write(Square(), pairs);
        const std::string where = c.legend;
        const auto square = Dots(svg);
        ASSERT_EQ(square.size(), 2u) << where;
        EXPECT_NE(svg.find(c.legend), std::string::npos) << where;
        EXPECT_TRUE(Round(c.factor));
        const std::string marks =
            Group(svg, "<g class=\"marked\" fill=\"none\" stroke=\"#c2188b\"");
        static const std::regex ring(R"re(<circle r="4.5" cx="([-0-9.]+)" cy="([-0-9.]+)")re");
        static const std::regex arrow(
            R"re(<path d="M([-0-9.]+) ([-0-9.]+)L([-0-9.]+) ([-0-9.]+)"/>)re");
        std::vector<std::smatch> rings, arrows;
        for (std::sregex_iterator i(marks.begin(), marks.end(), ring), end; i != end; ++i)
            rings.push_back(*i);
        for (std::sregex_iterator i(marks.begin(), marks.end(), arrow), end; i != end; ++i)
            arrows.push_back(*i);
        ASSERT_EQ(rings.size(), pairs.size()) << where;
        ASSERT_EQ(arrows.size(), pairs.size()) << where;
        double longest = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto& first = pairs[i].first.place;
            const auto& second = pairs[i].second.place;
            const Dot at = OnPage(square, second.x, second.y),
                      from = OnPage(square, first.x, first.y);
            EXPECT_NEAR(std::stod(rings[i][1]), at.x, 0.2) << where;
            EXPECT_NEAR(std::stod(rings[i][2]), at.y, 0.2) << where;
            EXPECT_NEAR(std::stod(arrows[i][1]), from.x, 0.2) << where;
            EXPECT_NEAR(std::stod(arrows[i][2]), from.y, 0.2) << where;
            const double scale = (square[1].x - square[0].x) / 100;
            const double ex = std::stod(arrows[i][3]) - std::stod(arrows[i][1]),
                         ey = std::stod(arrows[i][4]) - std::stod(arrows[i][2]);
            EXPECT_NEAR(ex, pairs[i].dy * scale * c.factor, 0.2) << where;  // east to the right
            EXPECT_NEAR(ey, -pairs[i].dx * scale * c.factor, 0.2) << where; // north up
            longest = std::max(longest, std::hypot(ex, ey));
        }
        if (c.factor > 1) {
            EXPECT_GT(longest, 24) << where;
            EXPECT_LE(longest, 60.1) << where;
        }
        // The legend's arrow is as long as its words say.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            svg, m, std::regex(R"re(<path class="residual" d="M[0-9.]+ [0-9.]+h([0-9.]+)")re")))
            << where;
        std::smatch words;
        ASSERT_TRUE(std::regex_search(c.legend, words, std::regex(R"re(= ([0-9.]+) (mm|cm|m))re")));
        const double metres = std::stod(words[1]) / (words[2] == "mm"   ? 1000
                                                     : words[2] == "cm" ? 100
                                                                        : 1);
        EXPECT_NEAR(std::stod(m[1]), metres * (square[1].x - square[0].x) / 100 * c.factor, 0.2)
            << where;
    }
}

// The names of a dense cluster as the plan writes them: no two boxes (SvgWriter.h) overlap,
// and the legend counts the names left out.
TEST(SvgWriter, NoTwoNamesOverlap) {
    std::vector<points::Point> points;
    std::uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 3000; ++i) {
        points::Point p;
        p.name = (i % 7 == 0 ? "Ст" : i % 5 == 0 ? "точка-" : "") + std::to_string(i);
        p.kind = i % 50 == 0 ? points::Kind::Station : points::Kind::Computed;
        p.place = {5000 + 100 * next(), 3000 + 100 * next(), {}};
        points.push_back(p);
    }
    points.back().name = "A & <B>";
    const std::string svg = Write(points);
    const std::string names = Group(svg, kNames);
    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> boxes;
    static const std::regex text(
        R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"(?: text-anchor="(end|middle)")?( fill="#a00" font-weight="bold")?>([^<]*)</text>)re");
    for (std::sregex_iterator i(names.begin(), names.end(), text), end; i != end; ++i) {
        const auto& m = *i;
        const double width = kLabelFont * (m[4].matched ? kBoldCharWidth : kCharWidth) *
                             double(DrawnLength(m[5].str()));
        const double x = std::stod(m[1]), y = std::stod(m[2]);
        const double left = m[3] == "end" ? x - width : m[3] == "middle" ? x - width / 2 : x;
        boxes.push_back({left, y - kLabelFont * 0.8, left + width, y + kLabelFont * 0.2});
    }
    ASSERT_GT(boxes.size(), 50u);
    EXPECT_EQ(Count(names, "<text"), boxes.size());
    const double slack = 0.1; // a tenth of a unit as written
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            EXPECT_FALSE(a.left < b.right - slack && b.left < a.right - slack &&
                         a.top < b.bottom - slack && b.top < a.bottom - slack)
                << i << " and " << j;
        }
    EXPECT_NE(svg.find(", " + std::to_string(boxes.size()) + " names; " +
                       std::to_string(points.size() - boxes.size()) +
                       " names left out for want of room"),
              std::string::npos);
}

// The legend names the symbols the plan uses, and counts what it holds and draws.
TEST(SvgWriter, LegendNamesTheSymbolsUsed) {
    auto withStation = Square();
    withStation[0].kind = points::Kind::Station;
    const struct {
        std::vector<points::Point> points;
        std::vector<survey::Pair> pairs;
        std::vector<std::string> has, lacks;
    } cases[] = {
        {Square(),
         {},
         {">given point<", ">computed point<",
          "0 stations, 2 points, 0 marked; drawn 0 stations, 2 dots, 0 sight lines, 0 marks, 2 "
          "names; 0 names left out"},
         {">station<", ">marked point<", "residuals"}},
        {withStation,
         {MakePair(2050, 1050, 0.1, 0)},
         {">station<", ">given point<", ">marked point<", ">residuals ×",
          "1 station, 1 point, 1 marked; drawn 1 station, 1 dot, 0 sight lines, 1 mark, 2 names; 0 "
          "names left out"},
         {}},
    };
    for (const auto& c : cases) {
        const std::string svg = Write(c.points, c.pairs);
        const std::string legend = svg.substr(svg.find("<g id=\"legend\">"));
        for (const auto& has : c.has)
            EXPECT_NE(legend.find(has), std::string::npos) << has;
        for (const auto& lacks : c.lacks)
            EXPECT_EQ(legend.find(lacks), std::string::npos) << lacks;
    }
}

// Grid lines at round eastings and northings, 4 to 10 along the longer side, each labelled at
// both edges where its line lies.
TEST(SvgWriter, GridAtRoundCoordinates) {
    const struct {
        points::Position a, b;
        double step;
    } cases[] = {
        {{2000, 1000, {}}, {2100, 1100, {}}, 20},
        {{5123.456, 3217.891, {}}, {5321.9, 3385.2, {}}, 20},
        {{6543210.31, 512000.4, {}}, {6543210.35, 512000.47, {}}, 0.01},
        {{0, 0, {}}, {40000, 2000, {}}, 5000},
    };
    for (const auto& c : cases) {
        std::vector<points::Point> points(2);
        points[0].place = c.a;
        points[1].place = c.b;
        const std::string svg = Write(points);
        const std::string where = std::to_string(c.a.x);
        const auto dots = Dots(svg);
        ASSERT_EQ(dots.size(), 2u) << where;
        const double scale = (dots[1].x - dots[0].x) / (c.b.y - c.a.y);
        const std::string grid = Group(svg, "<g class=\"grid\"");
        static const std::regex text(
            R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"( transform="rotate\(-90 [-0-9.]+ [-0-9.]+\)")?>([-0-9.]+)</text>)re");
        std::vector<double> eastings, northings;
        for (std::sregex_iterator i(grid.begin(), grid.end(), text), end; i != end; ++i) {
            const auto& m = *i;
            const double value = std::stod(m[4]);
            const double units = std::abs(value / c.step - std::round(value / c.step));
            EXPECT_LT(units, 1e-6) << where << ": " << m[4];
            if (m[3].matched) {
                northings.push_back(value);
                EXPECT_NEAR(std::stod(m[2]), dots[0].y - (value - c.a.x) * scale, 0.2) << where;
            } else {
                eastings.push_back(value);
                EXPECT_NEAR(std::stod(m[1]), dots[0].x + (value - c.a.y) * scale, 0.2) << where;
            }
        }
        // Each value twice, at both edges.
        const std::size_t longer = std::max(eastings.size(), northings.size()) / 2;
        EXPECT_GE(longer, 4u) << where;
        EXPECT_LE(longer, 10u) << where;
        EXPECT_GE(std::min(eastings.size(), northings.size()), 2u) << where;
        EXPECT_TRUE(Round(c.step));
    }
}

// A plan for a page of its own begins with the XML declaration; one for inside an HTML page
// with its svg element.
TEST(SvgWriter, XmlDeclarationOnlyStandalone) {
    for (const bool standalone : {true, false}) {
        const std::string svg = Write(test::SamplePoints(), {}, standalone);
        EXPECT_EQ(
            svg.rfind(standalone ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg " : "<svg ",
                      0),
            0u)
            << standalone;
        EXPECT_EQ(svg.find("<?xml") != std::string::npos, standalone);
    }
}

TEST(SvgWriter, EmptyPlanIsStillAPage) {
    const std::string svg = Write({});
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("0 stations, 0 points"), std::string::npos);
}

} // namespace
} // namespace mv72::host::svg
