// A writer that draws the points (DXF, GeoJSON, SVG): it takes each point as it comes and
// writes its document at the end.
#pragma once

#include "points/Point.h"
#include "survey/Checks.h"

#include <string>

namespace mv72::host::points {

class Drawing {
public:
    virtual ~Drawing() = default;

    // The field book the next points come from, as the run names it.
    virtual void BeginFile(const std::string& /*path*/) {}
    // A point whose place is no finite number is left out.
    virtual void Add(const Point& point) = 0;
    // A pair of positions of one point beyond the tolerances, after its file's points.
    virtual void Mark(const survey::Pair& /*pair*/) {}
    // Writes the document's end.
    virtual void Finish() = 0;
};

} // namespace mv72::host::points
