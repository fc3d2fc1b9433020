// Writes the sample points as the drawings outside tools read: sample.dxf (with sight lines),
// sample.geojson, sample-crs.geojson (EPSG:28404), sample.svg; with --synthetic N, also a plan
// of a synthetic survey of N points a station in synthetic.svg, to look at its thinning.
// Usage: write_drawing_samples FOLDER [--synthetic N]
#include "SamplePoints.h"
#include "dxf/DxfWriter.h"
#include "geojson/GeoJsonWriter.h"
#include "svg/SvgWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace mv72::host;

template <typename Writer, typename... Args>
bool WriteFile(const std::string& path, const std::vector<points::Point>& points, Args&&... args) {
    std::ofstream out(path, std::ios::binary);
    Writer writer(out, std::forward<Args>(args)...);
    for (const auto& p : points)
        writer.Add(p);
    writer.Finish();
    return bool(out);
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
    bool ok =
        WriteFile<dxf::DxfWriter>(folder + "sample.dxf", points, scratch, dxf::Options{true, 1.0});
    ok = WriteFile<geojson::GeoJsonWriter>(folder + "sample.geojson", points, std::nullopt) && ok;
    ok = WriteFile<geojson::GeoJsonWriter>(folder + "sample-crs.geojson", points, 28404) && ok;
    std::stringstream svgScratch;
    ok = WriteFile<svg::SvgWriter>(folder + "sample.svg", points, svgScratch,
                                   svg::Options{"Образец: ход Ст1 - Ст2"}) &&
         ok;
    if (argc == 4) {
        std::stringstream syntheticScratch;
        ok = WriteFile<svg::SvgWriter>(folder + "synthetic.svg",
                                       mv72::test::SyntheticSurvey(40, std::stoi(argv[3])),
                                       syntheticScratch, svg::Options{"synthetic survey"}) &&
             ok;
    }
    if (!ok)
        std::fprintf(stderr, "write_drawing_samples: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
