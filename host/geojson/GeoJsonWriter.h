// Points as a GeoJSON FeatureCollection, written as they come, one feature a line.
//
// Each point is a Point feature at [easting, northing] or [easting, northing, elevation], the
// field book's Y, X and Z as they are: local coordinates, not longitude and latitude. Numbers
// as every document writes them (kit/Text.h's Exact and Fixed): never in exponent form. The
// collection carries a "crs" member of type name, which GDAL (and so QGIS) reads: with an EPSG
// code urn:ogc:def:crs:EPSG::N; without one kLocalCrs, an engineering (local) system in metres,
// since a collection without a "crs" is read as longitude and latitude on WGS 84.
//
// Properties, on every feature (null where the field book has nothing):
//   name, code, note, date (yyyy-mm-dd; as written when it is no such date), station (the
//   station it belongs to, its own name on a station), kind ("station" or "observation"),
//   origin ("measured": coordinates from the field book; "computed": from an observation).
#pragma once

#include "kit/Text.h"
#include "points/Drawing.h"
#include "points/Point.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mv72::host::geojson {

// Easting and northing in metres in a system of their own, in the WKT of a local system, which
// GDAL 2 and 3 both read.
inline constexpr std::string_view kLocalCrs =
    "LOCAL_CS[\"local coordinates of the field book\",LOCAL_DATUM[\"field book\",32767],"
    "UNIT[\"metre\",1],AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]";

// The system the points are in.
struct Placement {
    // The crs member's name (urn:ogc:def:crs:EPSG::N, or a WKT); none: kLocalCrs.
    std::optional<std::string> crs;
    // Longitude and latitude on WGS 84 as RFC 7946 has them: no crs member, and the book's
    // height (not an ellipsoidal one) in the property "height", not in the coordinates.
    bool longitudeLatitude = false;
};

class GeoJsonWriter final : public points::Drawing {
public:
    // Writes the collection's start. Computed points' coordinates have `decimals` places, the
    // field book's every digit they had; longitudes and latitudes have kDegrees.
    GeoJsonWriter(std::ostream& out, const Placement& placement, int decimals = kDefaultDecimals);
    GeoJsonWriter(std::ostream& out, std::optional<int> epsg, int decimals = kDefaultDecimals);
    static constexpr int kDegrees = 9; // 1e-9 degrees: 0.1 mm on the ground
    ~GeoJsonWriter();
    GeoJsonWriter(const GeoJsonWriter&) = delete;
    GeoJsonWriter& operator=(const GeoJsonWriter&) = delete;

    // A point whose northing or easting is no finite number is left out; an elevation that is
    // none is left out of its coordinates.
    void Add(const points::Point& point) override;
    // Ends the collection.
    void Finish() override;

private:
    struct Buffers;
    std::ostream& m_out;
    std::unique_ptr<Buffers> m_buffers;
    int m_decimals;
    bool m_longitudeLatitude = false;
    bool m_first = true;
    bool m_finished = false;
};

} // namespace mv72::host::geojson
