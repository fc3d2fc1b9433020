// Points as KML placemarks, written as they come, one a line: a folder a field book, each point
// at its longitude and latitude on WGS 84 (the point's place holds the latitude as its x and
// the longitude as its y), clamped to the ground, stations styled apart from the other points.
//
// The texts go in ExtendedData as SchemaData of one Schema, which GDAL's KML and LIBKML drivers
// read as fields: code, note, date (yyyy-mm-dd; as written when it is no such date), station,
// origin (measured or computed) and height (the book's, in metres); a field the book leaves
// empty is left out.
#pragma once

#include "kit/Text.h"
#include "kit/TextBuilder.h"
#include "points/Drawing.h"
#include "points/Point.h"

#include <iosfwd>
#include <string>

namespace mv72::host::kml {

class KmlWriter final : public points::Drawing {
public:
    // Writes the document's start, its styles and its schema; heights have `decimals` places
    // where computed.
    explicit KmlWriter(std::ostream& out, int decimals = kDefaultDecimals);
    KmlWriter(const KmlWriter&) = delete;
    KmlWriter& operator=(const KmlWriter&) = delete;

    void BeginFile(const std::string& path) override;
    // A point whose latitude or longitude is no finite number is left out.
    void Add(const points::Point& point) override;
    // Ends the open folder and the document.
    void Finish() override;

    static constexpr int kDegrees = 9; // 1e-9 degrees: 0.1 mm on the ground

private:
    void Write();

    std::ostream& m_out;
    TextBuilder m_text; // one placemark's, kept from one to the next
    int m_decimals;
    bool m_inFolder = false;
    bool m_finished = false;
};

} // namespace mv72::host::kml
