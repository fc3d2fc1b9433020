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
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>

namespace mv72::host::svg {
namespace {

using markup::Escaped;

// Page units with one decimal: a tenth of a unit is finer than any screen shows.
std::string Unit(double v) {
    return Fixed(v, 1);
}

constexpr std::size_t kSegmentsPerPath = 1000; // keeps each path element a readable size

// Every record in the file's order, with its name where `names` says.
template <typename Visit> void EachRecord(points::Scratch& scratch, bool names, Visit visit) {
    scratch.Rewind();
    Record r;
    while (r.ReadFrom(scratch, names))
        visit(r);
}

// The plan's elements gather here and go to the stream a block at a time: a stream call per
// number costs more than the number.
class PlanText {
public:
    explicit PlanText(std::ostream& out) : m_out(out) {}
    ~PlanText() { Flush(); }
    PlanText& operator<<(std::string_view text) {
        m_text.Put(text);
        return *this;
    }
    PlanText& operator<<(char c) {
        m_text.Put(c);
        return *this;
    }
    // Page units with one decimal, as Unit.
    PlanText& Unit(double v) {
        m_text.PutFixed(v, 1);
        if (m_text.Size() >= kBlock)
            Flush();
        return *this;
    }
    void Flush() {
        m_out.write(m_text.View().data(), std::streamsize(m_text.Size()));
        m_text.Clear();
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    std::ostream& m_out;
    TextBuilder m_text;
};

constexpr const char* kMarkColour = "#c2188b"; // magenta: apart from the red, blue and dark

// A name's box (SvgWriter.h) and how its text is written, for each place tried around a point.
struct Placed {
    double left, top, right, bottom;
    double x, baseline;
    const char* anchor; // empty for start
};
Placed Place(int place, double x, double y, double width) {
    constexpr double ascent = kLabelFont * 0.8, descent = kLabelFont * 0.2;
    constexpr double side = 6, vertical = 7;          // clear of the dot and the station's triangle
    const double middle = y + (ascent - descent) / 2; // the box centred on the point
    switch (place) {
    case 0: // right
        return {x + side, middle - ascent, x + side + width, middle + descent, x + side, middle,
                ""};
    case 1: // left
        return {x - side - width, middle - ascent, x - side, middle + descent,
                x - side,         middle,          "end"};
    case 2: // above
        return {x - width / 2,
                y - vertical - kLabelFont,
                x + width / 2,
                y - vertical,
                x,
                y - vertical - descent,
                "middle"};
    default: // below
        return {x - width / 2,         y + vertical, x + width / 2, y + vertical + kLabelFont, x,
                y + vertical + ascent, "middle"};
    }
}

// A length of the legend's residual arrow in the unit a surveyor reads it in.
std::string Length(double metres) {
    return metres < 0.01 ? Exact(metres * 1000) + " mm"
           : metres < 1  ? Exact(metres * 100) + " cm"
                         : Exact(metres) + " m";
}

// Decimals that show every multiple of a round step.
int Decimals(double step) {
    int decimals = 0;
    for (double unit = 1; unit > step * (1 + 1e-9) && decimals < kMaxFixedDecimals; unit /= 10)
        ++decimals;
    return decimals;
}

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
    : m_out(out), m_scratch(scratch), m_options(options) {}

void SvgWriter::BeginFile(const std::string& path) {
    m_options.title += (m_options.title.empty() ? "" : ", ") + path;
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
    m_label.Clear();
    PutLabel(m_label, p.name);
    r.name.assign(m_label.View());
    if (r.kind != Record::Station && p.sightFrom && std::isfinite(p.sightFrom->x) &&
        std::isfinite(p.sightFrom->y)) {
        r.sight = true;
        r.fromE = p.sightFrom->y;
        r.fromN = p.sightFrom->x;
        m_bounds.Extend(r.fromE, r.fromN);
    }
    m_bounds.Extend(r.e, r.n);
    (r.kind == Record::Station ? m_stations : m_points) += 1;
    m_names += !r.name.empty();
    r.WriteTo(m_scratch);
}

void SvgWriter::Mark(const survey::Pair& pair) {
    const auto finite = [](const points::Position& p) {
        return std::isfinite(p.x) && std::isfinite(p.y);
    };
    if (!finite(pair.first.place) || !finite(pair.second.place))
        return;
    Record r;
    r.kind = Record::Marked;
    r.e = pair.second.place.y;
    r.n = pair.second.place.x;
    r.sight = true;
    r.fromE = pair.first.place.y;
    r.fromN = pair.first.place.x;
    m_bounds.Extend(r.e, r.n);
    m_bounds.Extend(r.fromE, r.fromN);
    const double residual = pair.distance;
    if (std::isfinite(residual))
        m_maxResidual = std::max(m_maxResidual, residual);
    ++m_marked;
    r.WriteTo(m_scratch);
}

void SvgWriter::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    const Page page(m_bounds.minE, m_bounds.maxE, m_bounds.minN, m_bounds.maxN);
    const double width = page.Width(), height = page.Height();
    if (m_options.standalone)
        m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    m_out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Unit(width) << "\" height=\""
          << Unit(height) << "\" viewBox=\"0 0 " << Unit(width) << ' ' << Unit(height)
          << "\" font-family=\"sans-serif\">\n"
          << "<title>" << Escaped(m_options.title) << "</title>\n"
          << "<defs><marker id=\"head\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
             "markerWidth=\"5\" markerHeight=\"5\" orient=\"auto\"><path d=\"M0 0L10 5L0 10z\" "
             "fill=\""
          << kMarkColour << "\"/></marker></defs>\n"
          << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
          << "<text x=\"" << Unit(page.Margin()) << "\" y=\"24\" font-size=\"14\">"
          << Drawn(m_options.title) << "</text>\n";

    // The grid under everything: round eastings and northings 1, 2 or 5 times a power of ten
    // apart, at most 10 lines along the drawing's longer side; none where the numbers could
    // not tell the lines apart.
    {
        const double step = RoundStep(
            std::max(page.Right() - page.Left(), page.Bottom() - page.Top()) / page.Scale() / 10,
            true);
        const int decimals = Decimals(step);
        const auto lines = [&](double from, double to, auto draw) {
            const double first = std::ceil(std::min(from, to) / step),
                         last = std::max(from, to) / step;
            if (!std::isfinite(first) || !std::isfinite(last) || std::abs(first) > 1e15 ||
                std::abs(last) > 1e15 || last - first > 40)
                return;
            for (double k = first; k <= last; ++k)
                draw(k * step);
        };
        std::string path, values;
        lines(page.E(page.Left()), page.E(page.Right()), [&](double e) {
            const std::string x = Unit(page.X(e)), value = Fixed(e, decimals);
            path += 'M' + x + ' ' + Unit(page.Top()) + 'V' + Unit(page.Bottom());
            values += "<text x=\"" + x + "\" y=\"" + Unit(page.Top() - 3) + "\">" + value +
                      "</text>\n<text x=\"" + x + "\" y=\"" + Unit(page.Bottom() + 10) + "\">" +
                      value + "</text>\n";
        });
        lines(page.N(page.Bottom()), page.N(page.Top()), [&](double n) {
            const std::string y = Unit(page.Y(n)), value = Fixed(n, decimals);
            path += 'M' + Unit(page.Left()) + ' ' + y + 'H' + Unit(page.Right());
            const std::string left = Unit(page.Left() - 3), right = Unit(page.Right() + 10);
            values += "<text x=\"" + left + "\" y=\"" + y + "\" transform=\"rotate(-90 " + left +
                      ' ' + y + ")\">" + value + "</text>\n<text x=\"" + right + "\" y=\"" + y +
                      "\" transform=\"rotate(-90 " + right + ' ' + y + ")\">" + value + "</text>\n";
        });
        if (!path.empty())
            m_out << "<path d=\"" << path << "\" stroke=\"#d6dde4\" stroke-width=\"0.5\"/>\n";
        m_out << "<g class=\"grid\" font-size=\"8\" fill=\"#7a8794\" text-anchor=\"middle\">\n"
              << values << "</g>\n";
    }

    // Sight lines under the points, drawn for the points whose dot is drawn.
    m_out.flush();
    PlanText drawn(m_out);
    CellGrid dots(width, height, kDotCell, kDotCell);
    std::size_t segments = 0;
    // A station's sight lines start at one place: its text is written once for them all.
    char fromText[2 * kFixedRoom + 2];
    std::size_t fromSize = 0;
    double fromE = 0, fromN = 0;
    drawn << "<g fill=\"none\" stroke=\"#8fa3b8\" stroke-width=\"0.6\">\n";
    EachRecord(m_scratch, false, [&](const Record& r) {
        if (r.kind == Record::Station || r.kind == Record::Marked ||
            !dots.Take(page.X(r.e), page.Y(r.n)) || !r.sight)
            return;
        if (segments % kSegmentsPerPath == 0)
            drawn << (segments ? "\"/>\n" : "") << "<path d=\"";
        if (fromSize == 0 || r.fromE != fromE || r.fromN != fromN) {
            char* at = fromText;
            *at++ = 'M';
            at = PutFixed(at, page.X(r.fromE), 1);
            *at++ = ' ';
            at = PutFixed(at, page.Y(r.fromN), 1);
            fromSize = std::size_t(at - fromText);
            fromE = r.fromE;
            fromN = r.fromN;
        }
        drawn << std::string_view(fromText, fromSize) << 'L';
        drawn.Unit(page.X(r.e)) << ' ';
        drawn.Unit(page.Y(r.n));
        ++segments;
    });
    drawn << (segments ? "\"/>\n" : "") << "</g>\n";

    // Dots.
    dots = CellGrid(width, height, kDotCell, kDotCell);
    std::uint64_t dotsDrawn = 0;
    drawn << "<g>\n";
    EachRecord(m_scratch, false, [&](const Record& r) {
        if (r.kind == Record::Station || r.kind == Record::Marked)
            return;
        const double x = page.X(r.e), y = page.Y(r.n);
        if (!dots.Take(x, y))
            return;
        ++dotsDrawn;
        drawn << "<circle cx=\"";
        drawn.Unit(x) << "\" cy=\"";
        drawn.Unit(y) << "\" r=\"2\" fill=\"" << (r.kind == Record::Computed ? "#222" : "#0a5ad6")
                      << "\"/>\n";
    });
    drawn << "</g>\n";

    // Stations over the dots.
    CellGrid stationCells(width, height, kDotCell * 2, kDotCell * 2);
    std::uint64_t stationsDrawn = 0;
    drawn << "<g fill=\"#d01c1c\" stroke=\"white\" stroke-width=\"0.8\">\n";
    EachRecord(m_scratch, false, [&](const Record& r) {
        if (r.kind != Record::Station || !stationCells.Take(page.X(r.e), page.Y(r.n)))
            return;
        ++stationsDrawn;
        drawn << "<path d=\"M";
        drawn.Unit(page.X(r.e)) << ' ';
        drawn.Unit(page.Y(r.n) - 6) << "l5.5 9.5h-11z\"/>\n";
    });
    drawn << "</g>\n";
    drawn.Flush();

    // Marked points over them: a ring at the second position and the residual's arrow from the
    // first, (dx, dy) times a round factor that makes the longest arrow at most kMaxArrow units
    // (never less than the residual itself).
    const double exaggeration =
        m_maxResidual > 0 ? std::max(1.0, RoundStep(kMaxArrow / (m_maxResidual * page.Scale())))
                          : 1;
    CellGrid markCells(width, height, kDotCell, kDotCell);
    std::uint64_t marksDrawn = 0;
    m_out << "<g class=\"marked\" fill=\"none\" stroke=\"" << kMarkColour
          << "\" stroke-width=\"1.5\" marker-end=\"url(#head)\">\n";
    EachRecord(m_scratch, false, [&](const Record& r) {
        if (r.kind != Record::Marked || !markCells.Take(page.X(r.e), page.Y(r.n)))
            return;
        ++marksDrawn;
        const double x = page.X(r.fromE), y = page.Y(r.fromN);
        // Unexaggerated, the arrow ends at the second position itself, which a difference too
        // large for a double cannot reach.
        const double ex =
            exaggeration == 1 ? page.X(r.e) : x + (r.e - r.fromE) * page.Scale() * exaggeration;
        const double ey =
            exaggeration == 1 ? page.Y(r.n) : y + (r.fromN - r.n) * page.Scale() * exaggeration;
        m_out << "<circle r=\"4.5\" cx=\"" << Unit(page.X(r.e)) << "\" cy=\"" << Unit(page.Y(r.n))
              << "\" marker-end=\"none\"/>\n";
        if (std::isfinite(ex) && std::isfinite(ey) && (ex != x || ey != y))
            m_out << "<path d=\"M" << Unit(x) << ' ' << Unit(y) << 'L' << Unit(ex) << ' '
                  << Unit(ey) << "\"/>\n";
    });
    m_out << "</g>\n";

    // Names over everything, with a white halo so that lines under them do not hide them:
    // stations' first, each in the first of its places where its box overlaps no name drawn;
    // a name drawn within a few units of the same name (a point's second position) is not
    // drawn again.
    CellGrid taken(width, height, kLabelCell, kLabelCell);
    std::unordered_multimap<std::string, std::pair<double, double>> drawnAt;
    std::uint64_t labelsDrawn = 0, labelsLeftOut = 0;
    m_out << "<g font-size=\"" << Unit(kLabelFont)
          << "\" stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\">\n";
    const auto label = [&](const Record& r, bool station) {
        if (r.name.empty())
            return;
        const double x = page.X(r.e), y = page.Y(r.n);
        const auto same = drawnAt.equal_range(r.name);
        for (auto i = same.first; i != same.second; ++i)
            if (std::abs(i->second.first - x) < 8 && std::abs(i->second.second - y) < 8)
                return;
        const double boxWidth =
            kLabelFont * (station ? kBoldCharWidth : kCharWidth) * double(DrawnLength(r.name));
        // Near the right edge, left of the point first.
        const bool leftFirst = x > width - page.Margin() - 130;
        for (const int place : {leftFirst ? 1 : 0, leftFirst ? 0 : 1, 2, 3}) {
            const Placed p = Place(place, x, y, boxWidth);
            if (!taken.Free(p.left, p.top, p.right, p.bottom))
                continue;
            taken.Take(p.left, p.top, p.right, p.bottom);
            drawnAt.emplace(r.name, std::make_pair(x, y));
            ++labelsDrawn;
            m_out << "<text x=\"" << Unit(p.x) << "\" y=\"" << Unit(p.baseline) << '"';
            if (*p.anchor)
                m_out << " text-anchor=\"" << p.anchor << '"';
            m_out << (station ? " fill=\"#a00\" font-weight=\"bold\"" : "") << '>' << r.name
                  << "</text>\n";
            return;
        }
        ++labelsLeftOut;
    };
    EachRecord(m_scratch, true, [&](const Record& r) {
        if (r.kind == Record::Station)
            label(r, true);
    });
    EachRecord(m_scratch, true, [&](const Record& r) {
        if (r.kind == Record::Measured || r.kind == Record::Computed)
            label(r, false);
    });
    m_out << "</g>\n";

    // North arrow at the top right; the legend at the bottom left: the scale bar, the symbols
    // used, the counts.
    const double ax = width - page.Margin() / 2, ay = 24;
    m_out << "<g>\n<path d=\"M" << Unit(ax) << ' ' << Unit(ay) << "l7 20l-7 -5l-7 5z\"/>\n"
          << "<text x=\"" << Unit(ax) << "\" y=\"" << Unit(ay - 3)
          << "\" font-size=\"12\" text-anchor=\"middle\">N</text>\n</g>\n";
    const Page::ScaleBar bar = page.Bar();
    const double bx = page.Margin(), by = page.LegendTop() + 10;
    m_out << "<g id=\"legend\">\n<path d=\"M" << Unit(bx) << ' ' << Unit(by - 4) << "v4h"
          << Unit(bar.length) << "v-4\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\"/>\n"
          << "<text x=\"" << Unit(bx + bar.length + 6) << "\" y=\"" << Unit(by + 2)
          << "\" font-size=\"12\">" << Escaped(bar.label) << "</text>\n";
    double sx = bx + 4;
    const double sy = by + 24;
    const auto key = [&](const std::string& symbol, const std::string& text) {
        m_out << symbol << "<text x=\"" << Unit(sx + 10) << "\" y=\"" << Unit(sy + 4)
              << "\" font-size=\"11\">" << text << "</text>\n";
        sx += 10 + kLabelFont * kCharWidth * double(DrawnLength(text)) + 18;
    };
    const auto dot = [&](const char* fill) {
        return "<circle r=\"2\" cx=\"" + Unit(sx) + "\" cy=\"" + Unit(sy) + "\" fill=\"" + fill +
               "\"/>\n";
    };
    if (m_stations)
        key("<path d=\"M" + Unit(sx) + ' ' + Unit(sy - 6) +
                " l5.5 9.5 h-11 z\" fill=\"#d01c1c\"/>\n",
            "station");
    if (m_points) {
        key(dot("#0a5ad6"), "given point");
        key(dot("#222"), "computed point");
    }
    if (m_marked) {
        key("<circle r=\"4.5\" cx=\"" + Unit(sx) + "\" cy=\"" + Unit(sy) +
                "\" fill=\"none\" stroke=\"" + kMarkColour + "\" stroke-width=\"1.5\"/>\n",
            "marked point");
        // An arrow of a round residual near two thirds of the longest arrow.
        const double metres = RoundStep(kMaxArrow * 2 / 3 / page.Scale() / exaggeration);
        const double length = metres * page.Scale() * exaggeration;
        const double start = sx - 4;
        sx = start + length - 6;
        key("<path class=\"residual\" d=\"M" + Unit(start) + ' ' + Unit(sy) + 'h' + Unit(length) +
                "\" stroke=\"" + kMarkColour +
                "\" stroke-width=\"1.5\" marker-end=\"url(#head)\"/>\n",
            "residuals \xC3\x97" + Exact(exaggeration) + ": this arrow = " + Length(metres));
    }
    m_out << "<text x=\"" << Unit(bx) << "\" y=\"" << Unit(sy + 26) << "\" font-size=\"11\">"
          << Counted(m_stations, "station") << ", " << Counted(m_points, "point") << ", "
          << m_marked << " marked; drawn " << Counted(stationsDrawn, "station") << ", "
          << Counted(dotsDrawn, "dot") << ", " << Counted(segments, "sight line") << ", "
          << Counted(marksDrawn, "mark") << ", " << Counted(labelsDrawn, "name") << "; "
          << Counted(labelsLeftOut, "name") << " left out for want of room</text>\n</g>\n</svg>\n";
    m_out.flush();
    m_scratch.Clear();
}

} // namespace mv72::host::svg
