// Coordinate systems and the transformation of the book's points between them. Built on PROJ
// where the build has it (CoordinateSystemProj.cpp, which loads it at the first use); elsewhere
// (CoordinateSystemNone.cpp) a system is only a label, EPSG:N, and nothing is transformed. No PROJ
// type shows beyond here.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mv72::host::crs {

// Why this run cannot read every system PROJ reads nor transform points, in the words after
// "needs PROJ, ": "which this build has not", or that it could not be loaded and the system's
// reason; empty where it can. Where the build has PROJ the first call loads it (as does the
// first system read), and a run that names no system never does.
std::string Unavailable();

class CoordinateSystem {
public:
    // What --crs or --to-crs names: EPSG:28407, a WKT file's path, a PROJ string. A Failure
    // says why when it names no coordinate system.
    static std::unique_ptr<CoordinateSystem> Read(const std::string& definition);
    ~CoordinateSystem();
    CoordinateSystem(const CoordinateSystem&) = delete;
    CoordinateSystem& operator=(const CoordinateSystem&) = delete;

    // Its name as PROJ gives it ("Pulkovo 1942 / Gauss-Kruger zone 7"); empty without PROJ.
    const std::string& Name() const;
    // Latitude and longitude (or a geocentric system): no place for the book's metres.
    bool Geographic() const;
    // Its EPSG number, where it has one.
    std::optional<int> Epsg() const;
    // How a document that takes a name names it: urn:ogc:def:crs:EPSG::N, else its WKT (the
    // form GDAL reads).
    std::string Identifier() const;

    struct Impl;
    const Impl& Inner() const { return *m_impl; }

private:
    explicit CoordinateSystem(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The book's points from one system to another, as PROJ does it; the axes in the book's
// order whatever either system declares: the book's X north, Y east.
class Transformation {
public:
    // A Failure says why where PROJ knows no way, or only a ballpark one (no datum shift known)
    // and `allowBallpark` is false.
    static std::unique_ptr<Transformation> Between(const CoordinateSystem& from,
                                                   const CoordinateSystem& to, bool allowBallpark);
    ~Transformation();
    Transformation(const Transformation&) = delete;
    Transformation& operator=(const Transformation&) = delete;

    // The operation used and its accuracy, for standard error.
    const std::string& Description() const;
    // Northing and easting in the source to northing and easting in the target, or latitude
    // and longitude (degrees) where it is geographic; false where PROJ finds no result.
    bool Apply(double& north, double& east) const;

    struct Impl;

private:
    explicit Transformation(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace mv72::host::crs
