// The survey report's page: its sections in order, names escaped, marked figures standing out
// by style and by words, tables capped with the left-out count, the run's date, and nothing
// referred to outside the page.
#include "html/HtmlWriter.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace mv72::host::html {
namespace {

// Every point is put at station "S1". The height defaults to none, so a point made without one has
// only two coordinates.
points::Point MakePoint(const std::string& name, points::Kind kind, double x, double y,
                        std::optional<double> z = {}) {
    points::Point point;
    point.name = name;
    point.kind = kind;
    point.place = {x, y, z};
    point.station = "S1";
    return point;
}

survey::Pair MakePair(const std::string& name, bool marked) {
    survey::Pair pair;
    pair.name = name;
    pair.first = {survey::Source::Origin::Given, 3, "S1", {100, 200, {}}};
    pair.second = {survey::Source::Origin::Computed, 9, "S2", {100.5, 200, {}}};
    pair.dx = 0.5;
    pair.distance = 0.5;
    pair.distanceDifference = 0.5;
    pair.directionDifference = 12.25;
    pair.marked = marked;
    return pair;
}

// Two stations 200 apart with one leg measured 200 forward and 200.002 back, so the leg's
// difference is 200 − 200.002 = −0.002. A closed traverse also gets a misclosure whose ratio mark
// follows `marked`.
survey::Traverse MakeTraverse(bool closed, bool marked) {
    survey::Traverse traverse;
    traverse.stations = {{"S1", 2, {100, 200, {}}, {}}, {"S2", 6, {300, 200, {}}, {}}};
    survey::Leg leg;
    leg.from = "S1";
    leg.to = "S2";
    leg.foreLine = 4;
    leg.foreDistance = 200;
    leg.backLine = 7;
    leg.backDistance = 200.002;
    traverse.legs = {leg};
    if (closed) {
        survey::Traverse::Closure closure;
        closure.point = "K7";
        closure.legs = 2;
        closure.length = 400;
        closure.fx = 0.03;
        closure.fy = 0.04;
        closure.fs = 0.05;
        closure.ratio = 8000;
        closure.ratioMarked = marked;
        traverse.closure = closure;
    }
    return traverse;
}

// Members are initialised in declaration order. Options and the streams therefore exist before the
// writer, which is built from them, so options must stay declared above writer.
struct Page {
    Options options;
    std::stringstream planScratch, plan;
    std::ostringstream out;
    HtmlWriter writer{out, planScratch, plan, options};

    // The given options replace the defaults before the writer is constructed after them.
    explicit Page(Options given = Options{}) : options(std::move(given)) {}
    std::string Finish() {
        // Every page ends one file with fixed figures and then calls Finish. The output is read
        // only after both.
        writer.EndFile({"book.txt", "imported", 10, 9, 2, 7, 1, {}});
        writer.Finish();
        return out.str();
    }
};

// A fixed date and time make the page's "Made on" line predictable.
Options Dated() {
    Options options;
    options.date = "2024-06-14";
    options.time = "09:30:00";
    return options;
}

// Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Each section must be found after the previous one. Because `last` starts at 0, the first section
// must also come after offset 0, which holds since the doctype leads the page.
TEST(HtmlWriter, SectionsInOrderWithTheDateAndNoXmlDeclaration) {
    Page page(Dated());
    page.writer.BeginFile("book.txt");
    page.writer.Add(MakePoint("S1", points::Kind::Station, 100, 200, 10));
    page.writer.Add(MakePoint("P1", points::Kind::Computed, 110, 210));
    const std::string html = page.Finish();
    // rfind from position 0 returning 0 is a starts-with test.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("Made on 2024-06-14 at 09:30:00 UTC."), std::string::npos);
    EXPECT_EQ(html.find("<?xml"), std::string::npos);
    std::size_t last = 0;
    for (const char* section :
         {"<h2 id=\"files\"", "<h2 id=\"systems\"", "<strong>unadjusted</strong>",
          "<h2 id=\"traverses\"", "<h2 id=\"checks\"", "<h2 id=\"stations\"", "<h2 id=\"points\"",
          "<h2 id=\"plan\"", "<svg ", "</svg>", "</html>\n"}) {
        const std::size_t at = html.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        EXPECT_GT(at, last) << section;
        last = at;
    }
    // The station's values as given, the computed point's with four decimals.
    EXPECT_NE(html.find("<td>S1</td><td class=\"n\">100</td><td class=\"n\">200</td>"
                        "<td class=\"n\">10</td>"),
              std::string::npos);
    // The computed point has no height, so its row is matched only up to the northing.
    EXPECT_NE(html.find("<td>P1</td><td class=\"n\">110.0000</td><td class=\"n\">210.0000</td>"),
              std::string::npos);
}

// The four tolerances each reappear in the page's text just as given.
TEST(HtmlWriter, SystemsAndTolerancesAsGiven) {
    Options options = Dated();
    options.system = "EPSG:28404";
    options.tolerances = {0.03, 0.07, 5000, 30};
    Page page(options);
    const std::string html = page.Finish();
    for (const char* text : {"EPSG:28404", "within 0.03 m horizontally and 0.07 m in height",
                             "1:5000 or better", "within 30″·√n", "local, as the field book"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
}

// The same hostile name is used for a station, a measured point, a pair, a traverse station and a
// closing point, and the file name carries markup too. No raw tag may survive, and at least five
// escaped copies must appear.
TEST(HtmlWriter, NamesAreEscapedEverywhere) {
    const std::string name = "<b>&\"'";
    Page page;
    page.writer.BeginFile("<i>book</i>.txt");
    page.writer.Add(MakePoint(name, points::Kind::Station, 100, 200));
    page.writer.Add(MakePoint(name, points::Kind::Measured, 110, 200));
    page.writer.Add(MakePair(name, true));
    survey::Traverse traverse = MakeTraverse(true, false);
    traverse.stations[0].name = name;
    traverse.closure->point = name;
    page.writer.Add(traverse);
    const std::string html = page.Finish();
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    EXPECT_GE(Count(html, "&lt;b&gt;&amp;&quot;&apos;"), 5u);
    EXPECT_NE(html.find("&lt;i&gt;book&lt;/i&gt;.txt"), std::string::npos);
}

// A name of any length takes at most 1000 bytes of a cell, cut with an ellipsis: a row stays
// bounded whatever a field book's line holds.
TEST(HtmlWriter, LongNamesAreCut) {
    // 100000 ampersands each become the 5-byte "&amp;". The cell must keep whole references and
    // end in the 3-byte UTF-8 ellipsis, for example 199 × 5 + 3 = 998 bytes. The page stays far
    // below the raw name's size.
    Page page;
    page.writer.Add(MakePoint(std::string(100000, '&'), points::Kind::Measured, 1, 2));
    const std::string html = page.Finish();
    // The first cell that starts with an escaped ampersand is the long name's cell.
    const std::size_t at = html.find("<td>&amp;"), end = html.find("</td>", at);
    ASSERT_NE(end, std::string::npos);
    const std::string cell = html.substr(at + 4, end - at - 4);
    EXPECT_LE(cell.size(), 1000u);
    EXPECT_GT(cell.size(), 990u);
    EXPECT_EQ(cell.substr(cell.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ((cell.size() - 3) % 5, 0u) << cell; // whole references only
    EXPECT_LT(html.size(), 100000u);
}

TEST(HtmlWriter, MarkedFiguresStandOutByStyleAndWords) {
    struct Case {
        const char* what;
        bool marked;
    };
    // The same page is built once with everything marked and once with nothing marked. A pair, an
    // orientation check and a closed traverse each show through row classes, cell classes and
    // words.
    for (const Case& c : {Case{"marked", true}, Case{"within", false}}) {
        Page page;
        page.writer.Add(MakePair("P7", c.marked));
        survey::OrientationCheck check;
        check.station = "S2";
        check.backsight = "S1";
        check.marked = c.marked;
        page.writer.Add(check);
        page.writer.Add(MakeTraverse(true, c.marked));
        const std::string html = page.Finish();
        // Two rows get the marked class: the traverse marks only its ratio cell, which is checked
        // below.
        EXPECT_EQ(Count(html, "<tr class=\"marked\">"), c.marked ? 2u : 0u) << c.what;
        EXPECT_EQ(Count(html, "beyond tolerance"), c.marked ? 5u : 0u) << c.what;
        EXPECT_EQ(Count(html, "within tolerance"), c.marked ? 0u : 3u) << c.what;
        // The ratio cell gains the extra class " marked" only when the closure's ratio is marked.
        EXPECT_NE(html.find("relative misclosure</th><td class=\"n" +
                            std::string(c.marked ? " marked" : "") + "\">1:8000"),
                  std::string::npos)
            << c.what;
        // A style that makes them stand out in print too.
        EXPECT_NE(html.find("tr.marked td,td.marked{"), std::string::npos);
    }
}

TEST(HtmlWriter, AnOpenChainHasNoClosingPoint) {
    Page page;
    page.writer.Add(MakeTraverse(false, false));
    const std::string html = page.Finish();
    // A traverse without a closure is called open, and the page says it has no closing point and
    // shows no misclosure row.
    EXPECT_NE(html.find("Traverse 1: S1 to S2, open"), std::string::npos);
    EXPECT_NE(html.find("it has no closing point"), std::string::npos);
    EXPECT_EQ(html.find("<th>relative misclosure</th>"), std::string::npos);
    // The back distance and the leg's difference of 200 − 200.002, both shown with four decimals.
    EXPECT_NE(html.find("<td class=\"n\">200.0020</td><td class=\"n\">-0.0020</td>"),
              std::string::npos);
}

// With a cap of 3, five stations, points and pairs and four traverses each leave some out: two
// rows of each table and one traverse. Q4, the only marked pair, lies past the cap.
TEST(HtmlWriter, TablesPastTheCapCountWhatTheyLeaveOut) {
    Options options;
    options.maxRows = 3;
    Page page(options);
    for (int i = 0; i < 5; ++i) {
        page.writer.Add(MakePoint("S" + std::to_string(i), points::Kind::Station, i, 0));
        page.writer.Add(MakePoint("P" + std::to_string(i), points::Kind::Measured, i, 1));
        page.writer.Add(MakePair("Q" + std::to_string(i), i == 4));
    }
    for (int i = 0; i < 4; ++i)
        page.writer.Add(MakeTraverse(true, false));
    const std::string html = page.Finish();
    // Indices 0 to 2 are the first three rows kept. Index 3 is the first one left out.
    for (const char* name : {"<td>S2</td>", "<td>P2</td>", "<td>Q2</td>"})
        EXPECT_NE(html.find(name), std::string::npos) << name;
    for (const char* name : {"<td>S3</td>", "<td>P3</td>", "<td>Q3</td>", "Traverse 4"})
        EXPECT_EQ(html.find(name), std::string::npos) << name;
    EXPECT_NE(html.find("The first 3 stations are shown; 2 more are left out here. "
                        "<code>--format points</code> lists them all."),
              std::string::npos);
    EXPECT_NE(html.find("The first 3 points are shown; 2 more"), std::string::npos);
    EXPECT_NE(html.find("The first 3 pairs are shown; 2 more are left out here.</p>"),
              std::string::npos);
    EXPECT_NE(html.find("1 more traverse left out here"), std::string::npos);
    // A marked row left out still counts among the marked figures.
    EXPECT_NE(html.find("1 figure beyond tolerance</span>"), std::string::npos);
    // The plan still holds every point.
    EXPECT_TRUE(std::regex_search(html, std::regex("5 stations, 5 points, [0-9]+ marked; drawn")));
}

// A URL-like file name and a name shaped like an attribute must stay plain text. Every src or href
// attribute may only point within the page.
TEST(HtmlWriter, NothingFromOutsideThePage) {
    Page page;
    page.writer.BeginFile("http://example.org/book.txt");
    page.writer.Add(MakePoint("S1", points::Kind::Station, 100, 200));
    page.writer.Add(MakePoint("src=x.png", points::Kind::Measured, 110, 200));
    const std::string html = page.Finish();
    static const std::regex reference(R"re(\b(src|href|xlink:href)\s*=\s*"([^"]*)")re");
    std::size_t references = 0;
    for (std::sregex_iterator i(html.begin(), html.end(), reference), end; i != end; ++i) {
        ++references;
        // Each attribute value must start with '#', so it is a fragment link to something on the
        // page itself.
        EXPECT_EQ((*i)[2].str().rfind('#', 0), 0u) << (*i)[0];
    }
    // At least one reference must be found, so the check above has run on something.
    EXPECT_GT(references, 0u); // the page's own links
    for (const char* outside : {"<script", "<link", "<img", "<iframe", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // url() only to something on the page, such as the plan's arrowhead.
    static const std::regex url(R"re(url\(([^)]*)\))re");
    // The same rule holds for CSS url() values: each must start with '#'.
    for (std::sregex_iterator i(html.begin(), html.end(), url), end; i != end; ++i)
        EXPECT_EQ((*i)[1].str().rfind('#', 0), 0u) << (*i)[0];
}

} // namespace
} // namespace mv72::host::html
