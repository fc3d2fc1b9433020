// Points as a GeoJSON FeatureCollection, written as they come, one feature a line.
//
// Each point is a Point feature at [easting, northing] or [easting, northing, elevation], the
// field book's Y, X and Z as they are: local coordinates, not longitude and latitude. Numbers
// as every document writes them (kit/Text.h's Exact and Fixed): never in exponent form. With an
// EPSG code the collection carries the "crs" member (urn:ogc:def:crs:EPSG::N) that GDAL and
// QGIS read; without one, readers take the coordinates as they stand.
//
// Properties, on every feature (null where the field book has nothing):
//   name, code, note, date (yyyy-mm-dd; as written when it is no such date), station (the
//   station it belongs to, its own name on a station), kind ("station" or "observation"),
//   origin ("measured": coordinates from the field book; "computed": from an observation).
#pragma once

#include "kit/Text.h"
#include "points/Point.h"

#include <iosfwd>
#include <memory>
#include <optional>

namespace mv72::host::geojson {

class GeoJsonWriter {
public:
    // Writes the collection's start. Computed points' coordinates have `decimals` places, the
    // field book's every digit they had.
    GeoJsonWriter(std::ostream& out, std::optional<int> epsg, int decimals = kDefaultDecimals);
    ~GeoJsonWriter();
    GeoJsonWriter(const GeoJsonWriter&) = delete;
    GeoJsonWriter& operator=(const GeoJsonWriter&) = delete;

    // A point whose northing or easting is no finite number is left out; an elevation that is
    // none is left out of its coordinates.
    void Add(const points::Point& point);
    // Ends the collection.
    void Finish();

private:
    struct Buffers;
    std::ostream& out_;
    std::unique_ptr<Buffers> buffers_;
    int decimals_;
    bool first_ = true;
    bool finished_ = false;
};

} // namespace mv72::host::geojson
