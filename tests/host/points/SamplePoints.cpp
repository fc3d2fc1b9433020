/*
 * Builds point lists for the writers' tests. SamplePoints is a fixed, hand-set traverse of two
 * stations. SyntheticSurvey generates a row of stations with points scattered around each from a
 * fixed-seed generator, so every run gives the same list. Both fill points through Make, and
 * callers then set code, note or date on points.back().
 */
#include "SamplePoints.h"

#include <cmath>

namespace mv72::test {

using host::points::Kind;
using host::points::Point;
using host::points::Position;

namespace {

// Leaving `from` empty gives a point with no sightFrom, as for stations and measured points.
Point Make(const char* name, Kind kind, Position place, const char* station,
           std::optional<Position> from = {}) {
    Point p;
    p.name = name;
    p.kind = kind;
    p.place = place;
    p.station = station;
    p.sightFrom = from;
    return p;
}

} // namespace

// Ст2 appears twice at one place: first computed from Ст1, then as a station in its own right.
std::vector<Point> SamplePoints() {
    const Position st1{5123.456, 3217.891, 152.43}, st2{5222.456, 3385.891, 154.118};
    std::vector<Point> points;
    points.push_back(Make("Ст1", Kind::Station, st1, "Ст1"));
    points.back().code = "ПВ";
    points.back().date = "20240620";
    points.push_back(Make("Ref", Kind::Measured, {4973.456, 3137.891, 150.112}, "Ст1"));
    points.back().note = "ориентир";
    points.push_back(Make("Т1", Kind::Computed, {5180.25, 3290.5, 153.01}, "Ст1", st1));
    points.back().code = "ГГС1";
    points.back().note = "репер";
    points.back().date = "20240230"; // no such day
    points.push_back(Make("Ст2", Kind::Computed, st2, "Ст1", st1));
    points.push_back(Make("Ст2", Kind::Station, st2, "Ст2"));
    points.push_back(Make("A<&\"'>", Kind::Computed, {5269.27, 3368.378, 152.664}, "Ст2", st2));
    points.back().code = "ЛЭП-1";
    points.back().note = "tab\there";
    // The last point has no height, since its z is left empty.
    points.push_back(Make("50% \\U+0041", Kind::Computed, {5240.0, 3420.0, {}}, "Ст2", st2));
    points.back().code = "зб 2";
    return points;
}

std::vector<Point> SyntheticSurvey(int stations, int perStation) {
    std::vector<Point> points;
    std::uint32_t seed = 12345;
    // A linear congruential step modulo 2^32 through uint32 wraparound. The top 24 bits divided by
    // 2^24 give a value in [0, 1), because (seed >> 8) is at most 2^24 - 1.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int s = 0; s < stations; ++s) {
        // Stations are 80 apart in y, while x wobbles by up to 30 along a sine.
        const Position station{5000.0 + 30 * std::sin(s * 0.3), 3000.0 + 80.0 * s, 150.0};
        const std::string name = "Ст" + std::to_string(s + 1);
        points.push_back(Make(name.c_str(), Kind::Station, station, name.c_str()));
        for (int i = 0; i < perStation; ++i) {
            // The angle lies in [0, 2π), the distance is from 5 to 65, and the height is from 150
            // to 151.
            const double angle = next() * 6.283185307179586, distance = 5 + 60 * next();
            const Position p{station.x + distance * std::cos(angle),
                             station.y + distance * std::sin(angle), 150.0 + next()};
            // Running numbers across all stations: with perStation 10, station index 1 at i = 0
            // gives "11".
            const std::string pointName = std::to_string(s * perStation + i + 1);
            points.push_back(Make(pointName.c_str(), Kind::Computed, p, name.c_str(), station));
            points.back().code = i % 3 == 0 ? "ЗБ" : "УГ";
        }
    }
    // A blunder: a distance read as kilometres.
    const Position last = points.front().place;
    points.push_back(
        Make("blunder", Kind::Computed, {last.x + 5000, last.y + 1500, 150.0}, "Ст1", last));
    return points;
}

} // namespace mv72::test
