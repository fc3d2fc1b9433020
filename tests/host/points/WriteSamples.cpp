// Writes the sample points as the drawings outside tools read: sample.dxf (with sight lines),
// sample.geojson, sample-crs.geojson (EPSG:28404), sample.svg (with a marked pair); with
// --synthetic N, also a plan of a synthetic survey of N points a station in synthetic.svg, to look
// at its thinning. Usage: write_drawing_samples FOLDER [--synthetic N]
#include "SamplePoints.h"
#include "dxf/DxfWriter.h"
#include "geojson/GeoJsonWriter.h"
#include "svg/SvgWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace mv72::host;

template <typename Writer, typename... Args>
bool WriteFile(const std::string& path, const std::vector<points::Point>& points,
               const std::vector<survey::Pair>& pairs, Args&&... args) {
    std::ofstream out(path, std::ios::binary);
    Writer writer(out, std::forward<Args>(args)...);
    for (const auto& p : points)
        writer.Add(p);
    for (const auto& pair : pairs)
        writer.Mark(pair);
    writer.Finish();
    return bool(out);
}

// Т1 as if a second station had put it 8 cm off: a marked pair for the plan to draw.
std::vector<survey::Pair> SamplePairs(const std::vector<points::Point>& points) {
    survey::Pair pair;
    pair.name = "Т1";
    pair.first.place = points[2].place;
    pair.second.place = {points[2].place.x + 0.05, points[2].place.y - 0.0625, {}};
    pair.dx = 0.05;
    pair.dy = -0.0625;
    pair.distance = std::hypot(pair.dx, pair.dy);
    pair.marked = true;
    return {pair};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--synthetic")) {
        std::fprintf(stderr, "usage: write_drawing_samples FOLDER [--synthetic N]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const auto points = mv72::test::SamplePoints();
    std::stringstream scratch;
    bool ok = WriteFile<dxf::DxfWriter>(folder + "sample.dxf", points, {}, scratch,
                                        dxf::Options{true, 1.0});
    ok = WriteFile<geojson::GeoJsonWriter>(folder + "sample.geojson", points, {}, std::nullopt) &&
         ok;
    ok = WriteFile<geojson::GeoJsonWriter>(folder + "sample-crs.geojson", points, {}, 28404) && ok;
    std::stringstream svgScratch;
    ok = WriteFile<svg::SvgWriter>(folder + "sample.svg", points, SamplePairs(points), svgScratch,
                                   svg::Options{"Образец: ход Ст1 - Ст2"}) &&
         ok;
    if (argc == 4) {
        std::stringstream syntheticScratch;
        ok = WriteFile<svg::SvgWriter>(folder + "synthetic.svg",
                                       mv72::test::SyntheticSurvey(40, std::stoi(argv[3])), {},
                                       syntheticScratch, svg::Options{"synthetic survey"}) &&
             ok;
    }
    if (!ok)
        std::fprintf(stderr, "write_drawing_samples: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
