// Points as a plan in SVG that any browser opens: north up, equal scale on both axes, fitted
// to a page 1000 units wide with a margin, with a scale bar of a round length and a north
// arrow, under a grid of round northings and eastings labelled at its edges. Stations are red
// triangles, points dots (computed ones dark, the field book's blue) with their names, each
// observed point has a grey sight line from its station, and a point whose two positions
// disagree beyond the tolerances is ringed in magenta with an arrow from the first position
// along the residual, exaggerated by a round factor. A legend names the symbols.
//
// The scale is known only after the last point, so the points wait in a scratch stream the
// caller gives (a temporary file keeps memory independent of their number) and Finish draws
// them from it. The file's size is bounded by the page, not by the points: a dot, a sight
// line, a station or a mark is drawn only when no earlier one of its kind lies in the same cell
// of kDotCell units (a point hidden under another's dot adds nothing to the picture), and a
// name, cut to kMaxLabel bytes (LabelText.h), only where its box overlaps no other name's
// (stations' names first, then points' in the field book's order; right of the point, else
// left, above, below). The legend says how many of each were drawn and how many names found
// no room. A point far off the rest stretches the plan to hold it, standing apart
// with its long sight line and its name: a blunder shows at a glance.
#pragma once

#include "kit/TextBuilder.h"
#include "points/Drawing.h"
#include "points/Point.h"
#include "points/Scratch.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace mv72::host::svg {

struct Options {
    std::string title;      // at the top of the page
    bool standalone = true; // false: no XML declaration, for a plan inside an HTML page
};

inline constexpr double kPageWidth = 1000;
inline constexpr double kDotCell = 2;
// A name's box as the plan judges it, whatever font the reader has: kLabelFont tall, and
// kLabelFont x kCharWidth (kBoldCharWidth for a station's bold name) wide a character, counted
// in code points (DrawnLength), from kLabelFont x 0.8 above its baseline to kLabelFont x 0.2
// below. Boxes are kept apart on a grid of kLabelCell units, each box taking every cell it
// touches.
inline constexpr double kLabelFont = 11;
inline constexpr double kCharWidth = 0.6, kBoldCharWidth = 0.66;
inline constexpr double kLabelCell = 2;
// The longest residual's arrow is at most this long on the page.
inline constexpr double kMaxArrow = 60;

class SvgWriter final : public points::Drawing {
public:
    SvgWriter(std::ostream& out, std::iostream& scratch, const Options& options);
    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    // Each field book's name goes into the title, after those before it.
    void BeginFile(const std::string& path) override;
    // A point whose place is no finite number is left out.
    void Add(const points::Point& point) override;
    // A point's two positions beyond the tolerances: a mark at the second, and an arrow from
    // the first along the residual, exaggerated alike for the whole plan.
    void Mark(const survey::Pair& pair) override;
    // The title at the top of the page, when it is known only after the points.
    void Title(std::string title) { m_options.title = std::move(title); }
    // Draws the plan.
    void Finish() override;

private:
    struct Bounds {
        double minE = 0, maxE = 0, minN = 0, maxN = 0;
        bool empty = true;
        void Extend(double e, double n);
    };

    std::ostream& m_out;
    points::Scratch m_scratch;
    TextBuilder m_label; // one point's name as drawn, reused
    Options m_options;
    Bounds m_bounds;
    std::uint64_t m_stations = 0, m_points = 0, m_marked = 0;
    std::uint64_t m_names = 0; // not empty
    double m_maxResidual = 0;  // m, horizontal
    bool m_finished = false;
};

} // namespace mv72::host::svg
