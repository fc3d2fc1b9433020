// The options of the formats of points, as the import command reads them from its command line.
#pragma once

#include "crs/CoordinateSystem.h"
#include "kit/Text.h"
#include "survey/Checks.h"
#include "survey/Survey.h"

#include <memory>
#include <optional>

namespace mv72::host {

// The options of the formats of points.
struct PointOptions {
    survey::VerticalAngles vertical = survey::VerticalAngles::Zenith; // --vertical
    bool sightLines = false;                                          // --sight-lines
    // The book's system (--crs), the one the points are written in (--to-crs, or WGS 84 for
    // kml; null: the book's own) and the way there.
    std::shared_ptr<const crs::CoordinateSystem> crs, placed;
    std::shared_ptr<const crs::Transformation> transformation;
    int decimals = kDefaultDecimals; // --precision: of the values computed, not delivered
    survey::Tolerances tolerances{}; // --tolerance, --ratio, --angle-tolerance
    // --text-height, in metres; none: the drawing's own.
    std::optional<double> textHeight;

    // Where the points are written as latitude and longitude.
    bool Geographic() const { return placed && placed->Geographic(); }
    // The system the points are written in, where one is named.
    const crs::CoordinateSystem* Written() const { return placed ? placed.get() : crs.get(); }
};

// Decimals of latitudes and longitudes: 1e-9 degrees, 0.1 mm on the ground.
inline constexpr int kDegreeDecimals = 9;

} // namespace mv72::host
