// Where the plan's ground coordinates land on the page, and its scale bar.
#pragma once

#include <cmath>
#include <string>

namespace mv72::host::svg {

// The largest (or with `up`, the smallest) of 1, 2 and 5 times a power of ten from 1e-20 to
// 1e22 not above (not below) the target, by exact steps rather than the C library's logarithm,
// which may round otherwise on another platform; the range's end where none is.
double RoundStep(double target, bool up = false);

class Page {
public:
    // The ground's extent (easting and northing, metres) fitted into the drawing area, equal
    // scale both ways, centred; the page's height follows the extent's shape within limits.
    Page(double minE, double maxE, double minN, double maxN);

    double Width() const;
    double Height() const { return height_; }
    double Margin() const;
    double LegendTop() const { return legendTop_; }
    // The drawing area inside the margins, where every point lands.
    double Left() const;
    double Right() const;
    double Top() const;
    double Bottom() const;
    // Page units a metre.
    double Scale() const { return scale_; }

    double X(double easting) const { return left_ + Scaled(easting - minE_, easting, minE_); }
    double Y(double northing) const { return top_ + Scaled(maxN_ - northing, maxN_, northing); }
    // The ground at a place on the page: what X and Y undo.
    double E(double x) const { return minE_ + (x - left_) / scale_; }
    double N(double y) const { return maxN_ - (y - top_) / scale_; }

    // A round length (1, 2 or 5 times a power of ten metres) near a fifth of the drawing's
    // width, its length on the page, and its label ("50 m", "2 km").
    struct ScaleBar {
        double metres, length;
        std::string label;
    };
    ScaleBar Bar() const;

private:
    // (a - b) x the scale, whose `difference` overflows only where the scale is tiny.
    double Scaled(double difference, double a, double b) const {
        return std::isfinite(difference) ? difference * scale_ : a * scale_ - b * scale_;
    }

    double minE_, maxN_;
    double scale_ = 1;
    double left_ = 0, top_ = 0;
    double height_ = 0, legendTop_ = 0;
};

} // namespace mv72::host::svg
