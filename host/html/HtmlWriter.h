// The survey report: one self-contained HTML page to hand on or print, in this order: the field
// books and the run's date, their counts, the coordinate and height systems, the tolerances,
// the word that nothing is adjusted, the traverses with their misclosures, the checks, the
// stations, the points and the plan. Nothing outside the page is referred to: the styles are in
// it, and the plan is the SVG writer's, inline.
//
// The page's order is not the order things come in (the counts come as each file ends, the
// checks after its points), so the tables wait in memory until Finish; each holds at most
// Options::maxRows rows and only counts the rest, saying which format lists them all, so that
// memory is bounded by the caps, not by the field books. The plan's points wait in the SVG
// writer's scratch stream, and the plan itself in another until it is copied in.
//
// A row beyond a tolerance stands out by its style and by words ("beyond tolerance"), so that
// it shows in print and in the page's text.
#pragma once

#include "kit/TextBuilder.h"
#include "points/Point.h"
#include "survey/Checks.h"
#include "svg/SvgWriter.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace mv72::host::html {

// Rows of a table beyond which they are only counted.
inline constexpr std::size_t kMaxRows = 2000;

struct Options {
    std::string date, time; // the run's, UTC: yyyy-mm-dd and hh:mm:ss
    std::string system;     // the coordinates' system as named; empty: local
    int decimals = 4;       // of computed values
    survey::Tolerances tolerances{};
    std::size_t files = 1;          // how many field books the page holds
    std::size_t maxRows = kMaxRows; // of each table
};

// A field book's counts as its import ended.
struct FileCounts {
    std::string path;
    std::string status; // "imported", "cannot-open"...
    int lines = 0, records = 0, stations = 0, observations = 0, ignored = 0;
    std::vector<std::string> messages; // the plug-in's about the whole file
};

class HtmlWriter {
public:
    // `planScratch` holds the plan's points, `plan` the plan until it is copied in.
    HtmlWriter(std::ostream& out, std::iostream& planScratch, std::iostream& plan,
               const Options& options);
    HtmlWriter(const HtmlWriter&) = delete;
    HtmlWriter& operator=(const HtmlWriter&) = delete;

    void BeginFile(const std::string& path);
    // A station to the stations, another point to the points; each to the plan.
    void Add(const points::Point& point);
    void Add(const survey::Traverse& traverse);
    void Add(const survey::OrientationCheck& check);
    void Add(const survey::Pair& pair);
    void EndFile(const FileCounts& counts);
    // Writes the page.
    void Finish();

private:
    // A table's rows as they will be written, up to the cap, and how many were left out.
    struct Rows {
        std::string html;
        std::uint64_t shown = 0, left = 0;
        std::size_t lastFile = 0; // the file whose heading row came last, counted from 1
    };
    // Whether the table has room for a row; else the row is counted as left out. With more
    // than one file, a row naming the file goes before its first row.
    bool Room(Rows& rows, int columns);
    void Number(double value, bool computed);
    void Cell(std::string_view text);
    // The table, or `empty` when it has no row; `lister` names the format that lists every row
    // where some were left out.
    void WriteTable(Rows& rows, const char* head, const char* what, const char* empty,
                    const char* lister);

    std::ostream& m_out;
    std::iostream& m_plan;
    Options m_options;
    svg::SvgWriter m_svg;
    std::vector<std::string> m_books;
    std::string m_files; // the rows of the files' table
    Rows m_traverses, m_orientations, m_pairs, m_stations, m_points;
    std::uint64_t m_traverseCount = 0, m_traversesLeft = 0, m_marked = 0;
    TextBuilder m_text; // the row being made
    bool m_finished = false;
};

} // namespace mv72::host::html
