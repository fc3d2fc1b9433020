/*
 * Builds the one-sentence warnings for checks beyond tolerance: a point placed twice too far
 * apart, a station whose two orientations disagree, and a traverse whose closure misses. Each
 * sentence joins quoted names, "(line N)" references and figures formatted through Fixed, Signed
 * and Tolerance.
 */
#include "stage/CheckWarnings.h"

#include "kit/Text.h"

namespace mv72::host {

namespace {

// Metres to a tenth of a millimetre, seconds to a tenth: what a surveyor reads off.
constexpr int kMetres = 4, kSeconds = 1;

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

std::string Line(int line) {
    return "(line " + std::to_string(line) + ")";
}

std::string Place(const survey::Source& source) {
    if (source.origin == survey::Source::Origin::Given)
        return "its given place " + Line(source.line);
    return "its place from station " + Quoted(source.station) + " " + Line(source.line);
}

} // namespace

// Trailing zeros are dropped while one digit stays after the point: "0.0500" becomes "0.05", and
// "1.0000" stops at "1.0".
std::string Tolerance(double metres) {
    std::string text = Fixed(metres, kMetres);
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text + " m";
}

// A value rounding to zero loses its minus: "-0.0000" holds only '-', '0' and '.', so it becomes
// "+0.0000", while "-0.0001" keeps its sign.
std::string Signed(double value, int decimals) {
    std::string text = Fixed(value, decimals);
    if (text[0] != '-')
        return "+" + text;
    // What rounds to nothing has no sign.
    return text.find_first_not_of("-0.") == std::string::npos ? "+" + text.substr(1) : text;
}

// Names are joined with " - "; a traverse without stations gives an empty string.
std::string StationChain(const survey::Traverse& traverse) {
    std::string chain;
    for (const survey::Traverse::Station& station : traverse.stations)
        chain += (chain.empty() ? "" : " - ") + station.name;
    return chain;
}

// ΔH is added only when the pair has a height difference. The distance and direction seen from the
// second station are added only when both are known, the direction in seconds of arc.
std::string PairWarning(const survey::Pair& pair, const survey::Tolerances& tolerances) {
    std::string text = "point " + Quoted(pair.name) + " from station " +
                       Quoted(pair.second.station) + " " + Line(pair.second.line) + " lies " +
                       Fixed(pair.distance, kMetres) + " m from " + Place(pair.first) + ": ΔN " +
                       Signed(pair.dx, kMetres) + ", ΔE " + Signed(pair.dy, kMetres);
    if (pair.dz)
        text += ", ΔH " + Signed(*pair.dz, kMetres);
    text += " m, beyond the tolerance of " + Tolerance(tolerances.horizontal) + " across and " +
            Tolerance(tolerances.vertical) + " in height";
    if (pair.distanceDifference && pair.directionDifference)
        text += "; seen from " + Quoted(pair.second.station) + ", its distance differs by " +
                Signed(*pair.distanceDifference, kMetres) + " m and its direction by " +
                Signed(*pair.directionDifference, kSeconds) + "\"";
    return text;
}

std::string OrientationWarning(const survey::OrientationCheck& check,
                               const survey::Tolerances& tolerances) {
    // The kind chooses the wording for the two sources of orientation. The offset is shown without
    // its sign, as a distance at check.distance.
    const bool azimuth = check.kind == survey::OrientationCheck::Kind::AzimuthAndBacksight;
    return "station " + Quoted(check.station) + " is oriented " + Signed(check.angle, kSeconds) +
           "\" apart by " +
           (azimuth ? "its azimuth and by its backsight " : "its two backsights, the second ") +
           Quoted(check.backsight) + " " + Line(check.backsightLine) + ", which is " +
           Fixed(std::abs(check.offset), kMetres) + " m at " + Fixed(check.distance, kMetres) +
           " m, beyond the tolerance of " + Tolerance(tolerances.horizontal);
}

std::string TraverseWarning(const survey::Traverse& traverse,
                            const survey::Tolerances& tolerances) {
    // Dereferences the closure, so the caller passes only a traverse that has one. When
    // angularMarked is set, the angular misclosure, its direction and its limit are dereferenced
    // too.
    const survey::Traverse::Closure& c = *traverse.closure;
    std::string text = "traverse " + StationChain(traverse) + " closing on " + Quoted(c.point) +
                       " " + Line(c.line) + (c.loop ? ", a loop," : "") + " misses by fs " +
                       Fixed(c.fs, kMetres) + " m (fx " + Signed(c.fx, kMetres) + ", fy " +
                       Signed(c.fy, kMetres);
    if (c.fh)
        text += ", fh " + Signed(*c.fh, kMetres);
    text += ") over [S] " + Fixed(c.length, kMetres) + " m in " + std::to_string(c.legs) +
            (c.legs == 1 ? " leg" : " legs");
    if (c.ratio)
        text += ", 1:" + std::to_string(*c.ratio);
    if (c.ratioMarked)
        text += ", beyond 1:" + Fixed(tolerances.ratio, 0);
    // With the ratio clause already present, the angular one joins with "; and"; the limit is
    // shown as tolerance·√legs = limit.
    if (c.angularMarked)
        text += std::string(c.ratioMarked ? "; and" : ";") + " its angular misclosure fβ " +
                Signed(*c.angular, kSeconds) + "\" on " + Quoted(*c.direction) + " is beyond " +
                Fixed(tolerances.angle, kSeconds) + "\"·√" + std::to_string(c.legs) + " = " +
                Fixed(*c.angularLimit, kSeconds) + "\"";
    return text;
}

} // namespace mv72::host
