/*
 * Builds one HTML survey report. Rows for each table are collected in memory as points,
 * orientation checks, pairs and traverses arrive, and the whole page is written by Finish in a
 * fixed section order. Every point and pair also goes to an SVG plan drawn by m_svg into the
 * `plan` stream, using planScratch; Finish completes the plan and copies it into the page. Each
 * table stops at maxRows rows; further rows are counted and reported as left out, while figures
 * beyond tolerance are still counted. BeginFile must be called before a book's rows arrive, since
 * file heading rows use the last path pushed; EndFile adds that book's counts row.
 */
#include "html/HtmlWriter.h"

#include "kit/Text.h"
#include "markup/XmlText.h"
#include "model/Counted.h"
#include "svg/LabelText.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace mv72::host::html {
namespace {

using markup::Escaped;

// Names of a traverse's stations its heading lists; a longer chain says how many more.
constexpr std::size_t kListedStations = 30;

// The page's looks: plain on a screen, A4 in print, a marked figure red and bold on both.
constexpr const char* kStyle = R"css(
body{font-family:"DejaVu Sans",Arial,sans-serif;font-size:10pt;color:#111;margin:1.5em auto;
  max-width:72em;padding:0 1em}
h1{font-size:16pt;margin:0 0 .2em}
h2{font-size:13pt;margin:1.4em 0 .4em;border-bottom:1px solid #888}
h3{font-size:11pt;margin:1em 0 .3em}
p{margin:.3em 0}
.nav a{margin-right:1em}
table{border-collapse:collapse;margin:.4em 0 .8em}
th,td{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}
thead th,tr.file th{background:#eee}
td.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
tr.marked td,td.marked{background:#fbdada;color:#a00;font-weight:bold}
.marked-word{font-weight:bold;color:#a00}
.unadjusted{border-left:4px solid #888;padding-left:.6em}
.left-out{font-style:italic}
.plan svg{display:block;max-width:100%;height:auto}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
@page{size:A4;margin:15mm 12mm}
@media print{
  body{margin:0;max-width:none;padding:0;font-size:8.5pt}
  thead{display:table-header-group}
  tr,.plan,.closure{break-inside:avoid}
  .plan svg{width:auto;max-height:240mm}
  h2,h3{break-after:avoid}
  .nav{display:none}
}
)css";

// Bytes of a name or code as a cell shows it, escapes included: a longer one is cut and ends in
// an ellipsis, so that a row's size is bounded whatever the field book's lines hold.
constexpr std::size_t kMaxCellText = 1000;

// A name escaped and bounded as a cell shows it.
std::string Shown(std::string_view name) {
    // Returns a std::string because traverse headings are built by concatenating strings, not
    // through m_text.
    TextBuilder text;
    svg::PutLabel(text, name, kMaxCellText);
    return std::string(text.View());
}

// Where a table left out rows, the format that lists them all.
constexpr const char* kListedAll = " <code>--format points</code> lists them all.";

const char* OriginName(survey::Source::Origin origin) {
    // Only Given origins read "measured"; every other origin reads "computed".
    return origin == survey::Source::Origin::Given ? "measured" : "computed";
}

} // namespace

HtmlWriter::HtmlWriter(std::ostream& out, std::iostream& planScratch, std::iostream& plan,
                       const Options& options)
    : m_out(out), m_plan(plan), m_options(options),
      m_svg(static_cast<std::ostream&>(plan), planScratch, [] {
          svg::Options svgOptions;
          svgOptions.standalone = false;
          return svgOptions;
      }()) {}

void HtmlWriter::BeginFile(const std::string& path) {
    m_books.push_back(path);
    m_svg.BeginFile(path);
}

// Either counts the row as left out and returns false, or counts it as shown, clears m_text and
// returns true; the caller then builds the row in m_text and appends it. The file heading row does
// not count toward maxRows.
bool HtmlWriter::Room(Rows& rows, int columns) {
    if (rows.shown >= m_options.maxRows) {
        ++rows.left;
        return false;
    }
    ++rows.shown;
    m_text.Clear();
    // A table's rows are keyed by the number of books begun. With two files, the first point of
    // the second book finds lastFile 1 against 2 books, so a full-width row naming the second book
    // comes first.
    if (m_options.files > 1 && rows.lastFile != m_books.size()) {
        rows.lastFile = m_books.size();
        m_text.Put("<tr class=\"file\"><th colspan=\"");
        m_text.PutInt(columns);
        m_text.Put("\">");
        markup::PutEscaped(m_text, m_books.empty() ? std::string_view("") : m_books.back());
        m_text.Put("</th></tr>\n");
    }
    return true;
}

// Computed values get the report's decimals; values from the field book keep every digit.
void HtmlWriter::Number(double value, bool computed) {
    m_text.Put("<td class=\"n\">");
    if (computed)
        m_text.PutFixed(value, m_options.decimals);
    else
        m_text.PutExact(value);
    m_text.Put("</td>");
}

void HtmlWriter::Cell(std::string_view text) {
    m_text.Put("<td>");
    svg::PutLabel(m_text, text, kMaxCellText);
    m_text.Put("</td>");
}

void HtmlWriter::Add(const points::Point& point) {
    // Each point goes to the plan before the row limit is checked, so the plan shows points whose
    // rows are left out.
    m_svg.Add(point);
    const bool station = point.kind == points::Kind::Station;
    Rows& rows = station ? m_stations : m_points;
    // A station row has 6 cells (name, northing, easting, height, code, line) and a point row has
    // 7; the count sets the file heading's colspan.
    if (!Room(rows, station ? 6 : 7))
        return;
    // Only Kind::Computed counts as computed; it sets both the number format and the origin cell.
    const bool computed = point.kind == points::Kind::Computed;
    m_text.Put("<tr>");
    Cell(point.name);
    Number(point.place.x, computed);
    Number(point.place.y, computed);
    if (point.place.z)
        Number(*point.place.z, computed);
    else
        m_text.Put("<td></td>");
    Cell(point.code ? std::string_view(*point.code) : std::string_view(""));
    if (station) {
        m_text.Put("<td class=\"n\">");
        m_text.PutInt(point.line);
        m_text.Put("</td>");
    } else {
        Cell(computed ? "computed" : "measured");
        Cell(point.station);
    }
    m_text.Put("</tr>\n");
    m_text.AppendTo(rows.html);
}

void HtmlWriter::Add(const survey::OrientationCheck& check) {
    // The marked total is taken before the row limit, so Finish's count of figures beyond
    // tolerance includes rows left out.
    m_marked += check.marked; // counted even where the row is left out
    if (!Room(m_orientations, 7))
        return;
    m_text.Put(check.marked ? "<tr class=\"marked\">" : "<tr>");
    m_text.Put("<td>");
    svg::PutLabel(m_text, check.station, kMaxCellText);
    m_text.Put(" (line ");
    m_text.PutInt(check.line);
    m_text.Put(")</td>");
    Cell(check.kind == survey::OrientationCheck::Kind::AzimuthAndBacksight ? "azimuth and backsight"
                                                                           : "two backsights");
    m_text.Put("<td>");
    svg::PutLabel(m_text, check.backsight, kMaxCellText);
    m_text.Put(" (line ");
    m_text.PutInt(check.backsightLine);
    m_text.Put(")</td><td class=\"n\">");
    // The angle has one decimal, in seconds, as the column heading says.
    m_text.PutFixed(check.angle, 1);
    m_text.Put("</td>");
    Number(check.distance, true);
    Number(check.offset, true);
    Cell(check.marked ? "beyond tolerance" : "within tolerance");
    m_text.Put("</tr>\n");
    m_text.AppendTo(m_orientations.html);
}

void HtmlWriter::Add(const survey::Pair& pair) {
    // The pair is marked on the plan even when its row is left out.
    m_svg.Mark(pair);
    m_marked += pair.marked;
    if (!Room(m_pairs, 10))
        return;
    m_text.Put(pair.marked ? "<tr class=\"marked\">" : "<tr>");
    Cell(pair.name);
    for (const survey::Source* source : {&pair.first, &pair.second}) {
        m_text.Put("<td>");
        m_text.Put(OriginName(source->origin));
        m_text.Put(source->origin == survey::Source::Origin::Given ? " at " : " from ");
        svg::PutLabel(m_text, source->station, kMaxCellText);
        m_text.Put(", line ");
        m_text.PutInt(source->line);
        m_text.Put("</td>");
    }
    Number(pair.dx, true);
    Number(pair.dy, true);
    if (pair.dz)
        Number(*pair.dz, true);
    else
        m_text.Put("<td></td>");
    Number(pair.distance, true);
    if (pair.distanceDifference)
        Number(*pair.distanceDifference, true);
    else
        m_text.Put("<td></td>");
    m_text.Put("<td class=\"n\">");
    // Without a direction difference the cell stays empty.
    if (pair.directionDifference)
        m_text.PutFixed(*pair.directionDifference, 1);
    m_text.Put("</td>");
    Cell(pair.marked ? "beyond tolerance" : "within tolerance");
    m_text.Put("</tr>\n");
    m_text.AppendTo(m_pairs.html);
}

void HtmlWriter::Add(const survey::Traverse& traverse) {
    const bool marked = traverse.Marked();
    m_marked += marked;
    // Traverses share one row budget: a heading takes none, and each leg takes one. Once the
    // budget is used up, each later traverse is skipped and counted in m_traversesLeft, while a
    // traverse begun earlier may lose its last legs.
    if (m_traverses.shown >= m_options.maxRows) {
        ++m_traversesLeft;
        return;
    }
    // Numbers only the traverses that are shown, so the headings run 1, 2, 3 without gaps.
    ++m_traverseCount;
    std::string& html = m_traverses.html;
    const std::size_t stations = traverse.stations.size();
    html += marked ? "<div class=\"traverse marked-traverse\">\n<h3>"
                   : "<div class=\"traverse\">\n<h3>";
    html += "Traverse " + std::to_string(m_traverseCount);
    // A heading reads, for example, "Traverse 2: A to D, closed on E". A traverse with no stations
    // names no ends.
    if (stations != 0)
        html += ": " + Shown(traverse.stations.front().name) + " to " +
                Shown(traverse.stations.back().name);
    if (!traverse.closure)
        html += ", open";
    else if (traverse.closure->loop)
        html += ", a loop";
    else
        html += ", closed on " + Shown(traverse.closure->point);
    if (m_options.files > 1 && !m_books.empty())
        html += " (" + Escaped(m_books.back()) + ")";
    if (marked)
        html += " <span class=\"marked-word\">beyond tolerance</span>";
    html += "</h3>\n<p>" + Counted(stations, "station") + " in order: ";
    // With 45 stations, the first 30 are listed, followed by " and 15 more".
    for (std::size_t i = 0; i < std::min(stations, kListedStations); ++i) {
        const auto& station = traverse.stations[i];
        html +=
            (i ? ", " : "") + Shown(station.name) + " (line " + std::to_string(station.line) + ")";
    }
    if (stations > kListedStations)
        html += " and " + std::to_string(stations - kListedStations) + " more";
    html += ".</p>\n";

    // The legs, fore and back.
    html += "<table class=\"legs\"><thead><tr><th>from</th><th>to</th><th>foresight line</th>"
            "<th>fore distance m</th><th>backsight line</th><th>back distance m</th>"
            "<th>fore − back m</th><th>fore Δh m</th><th>back Δh m</th><th>fore − back m</th>"
            "</tr></thead>\n<tbody>\n";
    // Legs past the budget are only counted, for the note after the table.
    std::uint64_t legsLeft = 0;
    for (const survey::Leg& leg : traverse.legs) {
        if (m_traverses.shown >= m_options.maxRows) {
            ++legsLeft;
            continue;
        }
        ++m_traverses.shown;
        m_text.Clear();
        m_text.Put("<tr>");
        Cell(leg.from);
        Cell(leg.to);
        m_text.Put("<td class=\"n\">");
        m_text.PutInt(leg.foreLine);
        m_text.Put("</td>");
        Number(leg.foreDistance, true);
        m_text.Put("<td class=\"n\">");
        if (leg.backLine)
            m_text.PutInt(*leg.backLine);
        m_text.Put("</td>");
        const auto maybe = [&](const std::optional<double>& value) {
            if (value)
                Number(*value, true);
            else
                m_text.Put("<td></td>");
        };
        maybe(leg.backDistance);
        // The differences are shown only where both sides exist; otherwise the cell stays empty.
        maybe(leg.backDistance ? std::optional<double>(leg.foreDistance - *leg.backDistance)
                               : std::nullopt);
        maybe(leg.foreHeight);
        maybe(leg.backHeight);
        maybe(leg.foreHeight && leg.backHeight
                  ? std::optional<double>(*leg.foreHeight - *leg.backHeight)
                  : std::nullopt);
        m_text.Put("</tr>\n");
        m_text.AppendTo(html);
    }
    html += "</tbody></table>\n";
    if (legsLeft != 0)
        html += "<p class=\"left-out\">" + Counted(legsLeft, "more leg") + " left out here, past " +
                std::to_string(m_options.maxRows) + " rows of traverses.</p>\n";

    // The closure.
    if (!traverse.closure) {
        // An open chain has no closure table, so its div is closed here before returning early.
        html += "<p class=\"open\">An open chain: it has no closing point, so no misclosure.</p>\n";
        html += "</div>\n";
        return;
    }
    const auto& c = *traverse.closure;
    // `name` and `value` are inserted as given, so callers pass text already escaped through
    // Shown. A marked row colours both its value and verdict cells, and the verdict is written
    // only for a judged row.
    const auto row = [&](const std::string& name, const std::string& value, bool isMarked,
                         bool judged) {
        html += "<tr><th>" + name + "</th><td class=\"n" + (isMarked ? " marked" : "") + "\">" +
                value + "</td><td" + (isMarked ? " class=\"marked\"" : "") + ">" +
                (judged ? (isMarked ? "beyond tolerance" : "within tolerance") : "") +
                "</td></tr>\n";
    };
    // Misclosures and lengths use the report's decimals, like other computed metres.
    const auto metres = [&](double value) { return Fixed(value, m_options.decimals); };
    html += "<table class=\"closure\"><tbody>\n";
    row("closing point",
        c.loop ? "the first station, " + Shown(c.point) + ", again"
               : Shown(c.point) + " (given on line " + std::to_string(c.givenLine) +
                     ", observed on line " + std::to_string(c.line) + ")",
        false, false);
    row("legs n", std::to_string(c.legs), false, false);
    row("length [S] m", metres(c.length), false, false);
    row("fx m (northing)", metres(c.fx), false, false);
    row("fy m (easting)", metres(c.fy), false, false);
    row("fh m (height)", c.fh ? metres(*c.fh) : "no heights", false, false);
    row("fs m", metres(c.fs), false, false);
    // Without a ratio, which happens when fs is 0, the cell says so; the tolerance is shown in
    // both cases.
    row("relative misclosure",
        (c.ratio ? "1:" + std::to_string(*c.ratio) : std::string("none (fs is 0)")) +
            " (tolerance 1:" + Exact(m_options.tolerances.ratio) + ")",
        c.ratioMarked, true);
    // A row without an angular misclosure is left unjudged, so it is never marked.
    if (c.angular)
        row("angular misclosure fβ",
            Fixed(*c.angular, 1) + "″" +
                (c.direction ? " towards " + Shown(*c.direction) : std::string()) +
                (c.angularLimit ? " (limit " + Fixed(*c.angularLimit, 1) + "″)" : std::string()),
            c.angularMarked, true);
    else
        row("angular misclosure fβ", "not computed: the last station sights no second given point",
            false, false);
    html += "</tbody></table>\n</div>\n";
}

void HtmlWriter::EndFile(const FileCounts& counts) {
    // Paths, statuses and messages are escaped because they come from outside the report. The five
    // counts follow the order of the Field books heading.
    m_files += "<tr><td>" + Escaped(counts.path) + "</td><td>" + Escaped(counts.status) + "</td>";
    for (const int n :
         {counts.lines, counts.records, counts.stations, counts.observations, counts.ignored})
        m_files += "<td class=\"n\">" + std::to_string(n) + "</td>";
    m_files += "<td>";
    // A file's messages share one cell, separated by line breaks.
    for (std::size_t i = 0; i < counts.messages.size(); ++i)
        m_files += (i ? "<br>" : "") + Escaped(counts.messages[i]);
    m_files += "</td></tr>\n";
}

void HtmlWriter::WriteTable(Rows& rows, const char* head, const char* what, const char* empty,
                            const char* lister) {
    // The empty-table sentence appears only when no row was either shown or left out. A table
    // whose rows were all left out still gets its header and the left-out note.
    if (rows.shown == 0 && rows.left == 0) {
        m_out << "<p class=\"none\">" << empty << "</p>\n";
        return;
    }
    m_out << "<table><thead><tr>" << head << "</tr></thead>\n<tbody>\n"
          << rows.html << "</tbody></table>\n";
    if (rows.left != 0)
        m_out << "<p class=\"left-out\">The first " << rows.shown << ' ' << what << " are shown; "
              << rows.left << " more are left out here." << lister << "</p>\n";
    // Swapping with an empty string frees the rows' memory, which clear() would keep as capacity.
    std::string().swap(rows.html);
}

void HtmlWriter::Finish() {
    // Writes the page only once. Every section waits for this call because the heading lists every
    // book and the totals are known only at the end.
    if (m_finished)
        return;
    m_finished = true;
    std::string books;
    // The title and heading list the books, separated by commas.
    for (const std::string& book : m_books)
        books += (books.empty() ? "" : ", ") + book;
    const survey::Tolerances& t = m_options.tolerances;
    m_out
        << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>Survey report: " << Escaped(books) << "</title>\n<style>" << kStyle
        << "</style>\n</head>\n<body>\n"
        << "<h1>Survey report: " << Escaped(books) << "</h1>\n"
        << "<p class=\"date\">Made on " << Escaped(m_options.date) << " at "
        << Escaped(m_options.time) << " UTC.</p>\n"
        << "<p class=\"nav\"><a href=\"#files\">Field books</a><a href=\"#traverses\">Traverses</a>"
        << "<a href=\"#checks\">Checks</a><a href=\"#stations\">Stations</a>"
        << "<a href=\"#points\">Points</a><a href=\"#plan\">Plan</a></p>\n";

    m_out << "<h2 id=\"files\">Field books</h2>\n<table><thead><tr><th>file</th><th>status</th>"
          << "<th>lines</th><th>records</th><th>stations</th><th>observations</th>"
          << "<th>lines without a record</th><th>messages</th></tr></thead>\n<tbody>\n"
          << m_files << "</tbody></table>\n";

    m_out << "<h2 id=\"systems\">Coordinates and tolerances</h2>\n<table><tbody>\n"
          << "<tr><th>coordinate system</th><td>"
          << (!m_options.system.empty() ? markup::Escaped(m_options.system)
                                        : std::string("local: the field book's own coordinates"))
          << "</td></tr>\n<tr><th>height system</th><td>local, as the field book gives it</td>"
          << "</tr>\n<tr><th>two positions of a point</th><td>within " << Exact(t.horizontal)
          << " m horizontally and " << Exact(t.vertical) << " m in height</td></tr>\n"
          << "<tr><th>a traverse's relative misclosure</th><td>1:" << Exact(t.ratio)
          << " or better</td></tr>\n<tr><th>a traverse's angular misclosure</th><td>within "
          << Exact(t.angle) << "″·√n, n the number of legs</td></tr>\n</tbody></table>\n"
          << "<p class=\"unadjusted\">Everything here is <strong>unadjusted</strong>: positions "
          << "lie on the plane of the field book's coordinates, and misclosures are shown, not "
          << "distributed. Left out: a map projection's scale factor (on the edge of a 6° zone, "
          << "191 km from its central meridian, a 200 m leg is 9 cm longer on the map than on "
          << "the ground; 96 km out, 2.3 cm), the reduction to the ellipsoid (5 mm in 200 m at "
          << "150 m above it), and the earth's curvature and refraction in heights (0.7 mm at "
          << "100 m, 2.5 cm at 600 m).</p>\n";

    // The total includes figures in rows that were left out, counted in the Add calls.
    if (m_marked != 0)
        m_out << "<p><span class=\"marked-word\">" << Counted(m_marked, "figure")
              << " beyond tolerance</span>, marked in red below.</p>\n";
    m_out << "<h2 id=\"traverses\">Traverses</h2>\n";
    if (m_traverseCount == 0 && m_traversesLeft == 0)
        m_out << "<p class=\"none\">No traverse: no chain of stations each observed from the one "
                 "before and oriented on it.</p>\n";
    m_out << m_traverses.html;
    if (m_traversesLeft != 0)
        m_out << "<p class=\"left-out\">" << Counted(m_traversesLeft, "more traverse")
              << " left out here, past " << m_options.maxRows << " rows of traverses.</p>\n";
    // Frees the traverse HTML once it is written, as WriteTable does for the other tables.
    std::string().swap(m_traverses.html);

    m_out << "<h2 id=\"checks\">Checks</h2>\n";
    m_out << "<h3>Stations oriented two ways</h3>\n";
    WriteTable(m_orientations,
               "<th>station</th><th>oriented by</th><th>backsight</th><th>second − first ″</th>"
               "<th>distance m</th><th>offset m</th><th></th>",
               "checks", "No station could be oriented two ways.", "");
    m_out << "<h3>Points positioned twice</h3>\n";
    WriteTable(m_pairs,
               "<th>point</th><th>first position</th><th>second position</th><th>ΔN m</th>"
               "<th>ΔE m</th><th>ΔH m</th><th>distance m</th><th>distance difference m</th>"
               "<th>direction difference ″</th><th></th>",
               "pairs", "No point was positioned twice.", "");

    m_out << "<h2 id=\"stations\">Stations</h2>\n";
    WriteTable(m_stations,
               "<th>name</th><th>northing</th><th>easting</th><th>height</th><th>code</th>"
               "<th>line</th>",
               "stations", "No station with coordinates.", kListedAll);
    m_out << "<h2 id=\"points\">Points</h2>\n";
    WriteTable(m_points,
               "<th>name</th><th>northing</th><th>easting</th><th>height</th><th>code</th>"
               "<th>origin</th><th>station</th>",
               "points", "No point with coordinates.", kListedAll);

    // The heading inside the plan's block, so that print keeps them on one page.
    m_out << "<div class=\"plan\">\n<h2 id=\"plan\">Plan</h2>\n";
    // The plan is completed into m_plan, then read back from the start.
    m_svg.Finish();
    m_plan.seekg(0);
    char block[1 << 14];
    // A read that comes up short fails but still sets gcount, so the last partial block is copied
    // too. The loop ends when nothing more was read.
    while (m_plan.read(block, sizeof block) || m_plan.gcount() > 0)
        m_out.write(block, m_plan.gcount());
    m_out << "</div>\n</body>\n</html>\n";
    m_out.flush();
}

} // namespace mv72::host::html
