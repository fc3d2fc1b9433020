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
    double Height() const { return m_height; }
    double Margin() const;
    double LegendTop() const { return m_legendTop; }
    // The drawing area inside the margins, where every point lands.
    double Left() const;
    double Right() const;
    double Top() const;
    double Bottom() const;
    // Page units a metre.
    double Scale() const { return m_scale; }

    double X(double easting) const { return m_left + Scaled(easting - m_minE, easting, m_minE); }
    double Y(double northing) const { return m_top + Scaled(m_maxN - northing, m_maxN, northing); }
    // The ground at a place on the page: what X and Y undo.
    double E(double x) const { return m_minE + (x - m_left) / m_scale; }
    double N(double y) const { return m_maxN - (y - m_top) / m_scale; }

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
        return std::isfinite(difference) ? difference * m_scale : a * m_scale - b * m_scale;
    }

    double m_minE, m_maxN;
    double m_scale = 1;
    double m_left = 0, m_top = 0;
    double m_height = 0, m_legendTop = 0;
};

} // namespace mv72::host::svg
