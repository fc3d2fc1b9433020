#include "svg/SvgWriter.h"

#include "kit/Text.h"
#include "markup/XmlText.h"
#include "model/Counted.h"
#include "svg/CellGrid.h"
#include "svg/LabelText.h"
#include "svg/Page.h"
#include "svg/Record.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mv72::host::svg {
namespace {

using markup::Escaped;

// Page units with one decimal: a tenth of a unit is finer than any screen shows.
std::string Unit(double v) {
    return Fixed(v, 1);
}

constexpr std::size_t kSegmentsPerPath = 1000; // keeps each path element a readable size

// Every record in the file's order.
template <typename Visit> void EachRecord(points::Scratch& scratch, Visit visit) {
    scratch.Rewind();
    Record r;
    while (r.ReadFrom(scratch))
        visit(r);
}

struct Label {
    double x, y;
    std::string name; // as drawn
    bool station;
};

// A name as the plan draws it (LabelText.h).
std::string Drawn(std::string_view name) {
    TextBuilder text;
    PutLabel(text, name);
    return std::string(text.View());
}

} // namespace

void SvgWriter::Bounds::Extend(double e, double n) {
    minE = empty ? e : std::min(minE, e);
    maxE = empty ? e : std::max(maxE, e);
    minN = empty ? n : std::min(minN, n);
    maxN = empty ? n : std::max(maxN, n);
    empty = false;
}

SvgWriter::SvgWriter(std::ostream& out, std::iostream& scratch, const Options& options)
    : out_(out), scratch_(scratch), options_(options) {}

void SvgWriter::BeginFile(const std::string& path) {
    options_.title += (options_.title.empty() ? "" : ", ") + path;
}

void SvgWriter::Add(const points::Point& p) {
    if (!std::isfinite(p.place.x) || !std::isfinite(p.place.y))
        return;
    Record r;
    r.kind = p.kind == points::Kind::Station    ? Record::Station
             : p.kind == points::Kind::Computed ? Record::Computed
                                                : Record::Measured;
    r.e = p.place.y;
    r.n = p.place.x;
    // The name waits as it will be drawn: escaped and bounded.
    label_.Clear();
    PutLabel(label_, p.name);
    r.name.assign(label_.View());
    if (r.kind != Record::Station && p.sightFrom && std::isfinite(p.sightFrom->x) &&
        std::isfinite(p.sightFrom->y)) {
        r.sight = true;
        r.fromE = p.sightFrom->y;
        r.fromN = p.sightFrom->x;
        bounds_.Extend(r.fromE, r.fromN);
    }
    bounds_.Extend(r.e, r.n);
    (r.kind == Record::Station ? stations_ : points_) += 1;
    r.WriteTo(scratch_);
}

void SvgWriter::Finish() {
    if (finished_)
        return;
    finished_ = true;
    const Page page(bounds_.minE, bounds_.maxE, bounds_.minN, bounds_.maxN);
    const double width = page.Width(), height = page.Height();
    if (options_.standalone)
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Unit(width) << "\" height=\""
         << Unit(height) << "\" viewBox=\"0 0 " << Unit(width) << ' ' << Unit(height)
         << "\" font-family=\"sans-serif\">\n"
         << "<title>" << Escaped(options_.title) << "</title>\n"
         << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
         << "<text x=\"" << Unit(page.Margin()) << "\" y=\"24\" font-size=\"14\">"
         << Drawn(options_.title) << "</text>\n";

    // Sight lines under everything, drawn for the points whose dot is drawn.
    CellGrid dots(width, height, kDotCell, kDotCell);
    std::size_t segments = 0;
    out_ << "<g fill=\"none\" stroke=\"#8fa3b8\" stroke-width=\"0.6\">\n";
    EachRecord(scratch_, [&](const Record& r) {
        if (r.kind == Record::Station || !dots.Take(page.X(r.e), page.Y(r.n)) || !r.sight)
            return;
        if (segments % kSegmentsPerPath == 0)
            out_ << (segments ? "\"/>\n" : "") << "<path d=\"";
        out_ << 'M' << Unit(page.X(r.fromE)) << ' ' << Unit(page.Y(r.fromN)) << 'L'
             << Unit(page.X(r.e)) << ' ' << Unit(page.Y(r.n));
        ++segments;
    });
    out_ << (segments ? "\"/>\n" : "") << "</g>\n";

    // Dots, and the first point's name in each label cell.
    CellGrid labelCells(width, height, kLabelCellWidth, kLabelCellHeight);
    std::vector<std::optional<Label>> labels(labelCells.Size());
    dots = CellGrid(width, height, kDotCell, kDotCell);
    std::uint64_t dotsDrawn = 0;
    out_ << "<g>\n";
    EachRecord(scratch_, [&](const Record& r) {
        if (r.kind == Record::Station)
            return;
        const double x = page.X(r.e), y = page.Y(r.n);
        auto& label = labels[labelCells.Cell(x, y)];
        if (!label)
            label = Label{x, y, r.name, false};
        if (!dots.Take(x, y))
            return;
        ++dotsDrawn;
        out_ << "<circle cx=\"" << Unit(x) << "\" cy=\"" << Unit(y) << "\" r=\"2\" fill=\""
             << (r.kind == Record::Computed ? "#222" : "#0a5ad6") << "\"/>\n";
    });
    out_ << "</g>\n";

    // Stations over the dots; their names take their cells first.
    CellGrid stationCells(width, height, kDotCell * 2, kDotCell * 2);
    std::uint64_t stationsDrawn = 0;
    out_ << "<g fill=\"#d01c1c\" stroke=\"white\" stroke-width=\"0.8\">\n";
    EachRecord(scratch_, [&](const Record& r) {
        if (r.kind != Record::Station)
            return;
        const double x = page.X(r.e), y = page.Y(r.n);
        auto& label = labels[labelCells.Cell(x, y)];
        if (!label || !label->station)
            label = Label{x, y, r.name, true};
        if (!stationCells.Take(x, y))
            return;
        ++stationsDrawn;
        out_ << "<path d=\"M" << Unit(x) << ' ' << Unit(y - 6) << "l5.5 9.5h-11z\"/>\n";
    });
    out_ << "</g>\n";

    // Names, with a white halo so that lines under them do not hide them; near the right
    // edge they stand left of their point.
    std::uint64_t labelsDrawn = 0;
    out_ << "<g font-size=\"11\" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\">\n";
    for (const auto& label : labels) {
        if (!label)
            continue;
        ++labelsDrawn;
        const bool left = label->x > width - page.Margin() - kLabelCellWidth;
        out_ << "<text x=\"" << Unit(left ? label->x - 5 : label->x + 5) << "\" y=\""
             << Unit(label->y - 4) << '"' << (left ? " text-anchor=\"end\"" : "")
             << (label->station ? " fill=\"#a00\" font-weight=\"bold\"" : "") << '>' << label->name
             << "</text>\n";
    }
    out_ << "</g>\n";

    // North arrow at the top right, scale bar and counts at the bottom left.
    const double ax = width - page.Margin() / 2, ay = 24;
    out_ << "<g>\n<path d=\"M" << Unit(ax) << ' ' << Unit(ay) << "l7 20l-7 -5l-7 5z\"/>\n"
         << "<text x=\"" << Unit(ax) << "\" y=\"" << Unit(ay - 3)
         << "\" font-size=\"12\" text-anchor=\"middle\">N</text>\n";
    const Page::ScaleBar bar = page.Bar();
    const double bx = page.Margin(), by = page.LegendTop() + 10;
    out_ << "<path d=\"M" << Unit(bx) << ' ' << Unit(by - 4) << "v4h" << Unit(bar.length)
         << "v-4\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\"/>\n"
         << "<text x=\"" << Unit(bx + bar.length + 6) << "\" y=\"" << Unit(by + 2)
         << "\" font-size=\"12\">" << Escaped(bar.label) << "</text>\n"
         << "<text x=\"" << Unit(bx) << "\" y=\"" << Unit(by + 24) << "\" font-size=\"11\">"
         << Counted(stations_, "station") << ", " << Counted(points_, "point") << "; drawn "
         << Counted(stationsDrawn, "station") << ", " << Counted(dotsDrawn, "dot") << ", "
         << Counted(segments, "sight line") << ", " << Counted(labelsDrawn, "name")
         << " (one a cell of " << Unit(kLabelCellWidth) << " by " << Unit(kLabelCellHeight)
         << ")</text>\n</g>\n</svg>\n";
    out_.flush();
    scratch_.Clear();
}

} // namespace mv72::host::svg
