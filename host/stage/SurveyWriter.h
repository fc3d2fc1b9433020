// A format that shows points or checks: a report that also takes, from the survey stage, the
// points each entry gives and, as each file ends, its checks.
#pragma once

#include "model/ReportWriter.h"
#include "points/Point.h"
#include "survey/Checks.h"

namespace mv72::host {

class SurveyWriter : public ReportWriter {
public:
    // Which of an entry's texts its points carry besides the name and station (code, note,
    // date): a writer that shows fewer is spared their encoding.
    enum class PointTexts { None, Code, All };
    virtual PointTexts Texts() const { return PointTexts::None; }

    // Each point the entry gives, in order (a station's own place, a point the field book gave
    // coordinates for, the point computed from an observation), before the entry itself
    // reaches WriteEntry.
    virtual void WritePoint(const Entry& /*entry*/, const points::Point& /*point*/) {}

    // After the file's last entry and before its EndFile: its traverses, the stations oriented
    // two ways, then the pairs of positions, in the order of the second position's line.
    virtual void WriteTraverse(const survey::Traverse& /*traverse*/) {}
    virtual void WriteOrientation(const survey::OrientationCheck& /*check*/) {}
    virtual void WritePair(const survey::Pair& /*pair*/) {}
};

} // namespace mv72::host
