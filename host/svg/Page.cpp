#include "svg/Page.h"

#include "kit/Text.h"
#include "svg/SvgWriter.h"

#include <algorithm>
#include <cmath>

namespace mv72::host::svg {
namespace {

constexpr double kMargin = 40;     // around the drawing: room for names at its edges
constexpr double kTitle = 20;      // above it
constexpr double kLegend = 76;     // below it: scale bar, symbols, counts
constexpr double kMinSpan = 1;     // metres: a single point still gets a page
constexpr double kMinAspect = 0.4; // the drawing's height to its width
constexpr double kMaxAspect = 1.6;

} // namespace

Page::Page(double minE, double maxE, double minN, double maxN) : m_minE(minE), m_maxN(maxN) {
    // Half spans, which no finite extent overflows (see also Scaled): from one end of the
    // doubles to the other the page still gets finite numbers.
    const double halfE = std::max(maxE / 2 - minE / 2, 0.0),
                 halfN = std::max(maxN / 2 - minN / 2, 0.0);
    const double width = kPageWidth - 2 * kMargin;
    const double fittedE = std::max(halfE, kMinSpan / 2), fittedN = std::max(halfN, kMinSpan / 2);
    const double height = width * std::clamp(fittedN / fittedE, kMinAspect, kMaxAspect);
    m_scale = std::min(width / 2 / fittedE, height / 2 / fittedN);
    m_left = kMargin + (width / 2 - halfE * m_scale);
    m_top = kTitle + kMargin + (height / 2 - halfN * m_scale);
    m_legendTop = kTitle + kMargin + height + kMargin;
    m_height = m_legendTop + kLegend;
}

double RoundStep(double target, bool up) {
    double power = 1;
    while (power > 1e-20 && power > target)
        power /= 10;
    while (power < 1e22 && power * 10 <= target)
        power *= 10;
    double step = power;
    for (const double factor : {2.0, 5.0, 10.0})
        if (power * factor <= target)
            step = power * factor;
    if (up && step < target)
        step = step == power * 5 ? power * 10 : step == power * 2 ? power * 5 : power * 2;
    return std::min(step, 1e22);
}

double Page::Left() const {
    return kMargin;
}
double Page::Right() const {
    return kPageWidth - kMargin;
}
double Page::Top() const {
    return kTitle + kMargin;
}
double Page::Bottom() const {
    return m_legendTop - kMargin;
}

double Page::Width() const {
    return kPageWidth;
}
double Page::Margin() const {
    return kMargin;
}

Page::ScaleBar Page::Bar() const {
    const double metres = RoundStep((kPageWidth - 2 * kMargin) / 5 / m_scale);
    const std::string label = metres >= 1000 ? Exact(metres / 1000) + " km" : Exact(metres) + " m";
    return {metres, metres * m_scale, label};
}

} // namespace mv72::host::svg
