// Points as a plan in SVG that any browser opens: north up, equal scale on both axes, fitted
// to a page 1000 units wide with a margin, with a scale bar of a round length and a north
// arrow. Stations are red triangles, points dots (computed ones dark, measured ones blue) with
// their names, and each observed point has a grey sight line from its station.
//
// The scale is known only after the last point, so the points wait in a scratch stream the
// caller gives (a temporary file keeps memory independent of their number) and Finish draws
// them from it. The file's size is bounded by the page, not by the points: a dot, a sight
// line or a station is drawn only when no earlier one of its kind lies in the same cell of
// kDotCell units (a point hidden under another's dot adds nothing to the picture), and a name
// only when its cell of kLabelCell units holds no other (stations' names first, then points'
// in the field book's order), cut to kMaxLabel bytes (LabelText.h). The legend says how many
// of each were drawn. A point far off the rest stretches the plan to hold it, standing apart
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
inline constexpr double kLabelCellWidth = 90, kLabelCellHeight = 16;

class SvgWriter final : public points::Drawing {
public:
    SvgWriter(std::ostream& out, std::iostream& scratch, const Options& options);
    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    // Each field book's name goes into the title, after those before it.
    void BeginFile(const std::string& path) override;
    // A point whose place is no finite number is left out.
    void Add(const points::Point& point) override;
    // The title at the top of the page, when it is known only after the points.
    void Title(std::string title) { options_.title = std::move(title); }
    // Draws the plan.
    void Finish() override;

private:
    struct Bounds {
        double minE = 0, maxE = 0, minN = 0, maxN = 0;
        bool empty = true;
        void Extend(double e, double n);
    };

    std::ostream& out_;
    points::Scratch scratch_;
    TextBuilder label_; // one point's name as drawn, reused
    Options options_;
    Bounds bounds_;
    std::uint64_t stations_ = 0, points_ = 0;
    bool finished_ = false;
};

} // namespace mv72::host::svg
