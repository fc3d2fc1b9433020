// Trigonometry of angles in degrees, the same to the last bit on every build: the angle is
// reduced exactly in degrees (to within 45 degrees of an axis, by symmetries that lose
// nothing), and the reduced angle evaluated by polynomials in plain arithmetic, no C library
// call. So cos 90 is 0, sin 30 is 0.5, and a point computed on Linux has the coordinates of
// the same point computed on Windows.
#pragma once

namespace mv72::host::survey {

struct SineCosine {
    double sin = 0, cos = 1;
};

SineCosine SinCosDegrees(double degrees);

// The direction of (x, y) from the x axis towards the y axis, in degrees in [0, 360); 0 for the
// origin.
double Atan2Degrees(double y, double x);

// The length of (x, y): a square root of a sum of squares, which every build rounds alike (a C
// library's hypot differs in the last bit from one system to the next).
double Length(double x, double y);

// An angle in degrees as seconds in (-648000, 648000]: the difference of two directions.
double SecondsBetween(double degrees);

} // namespace mv72::host::survey
