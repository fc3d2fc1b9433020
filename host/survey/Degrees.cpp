#include "survey/Degrees.h"

#include <cmath>
#include <utility>

namespace mv72::host::survey {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295; // pi / 180
constexpr double kDegreesPerRadian = 57.29577951308232;    // 180 / pi
constexpr double kHalfSqrt2 = 0.7071067811865476;          // sin 45 and cos 45
constexpr double kHalfSqrt3 = 0.8660254037844386;          // cos 30, correctly rounded

// The kernels below are adapted from FreeBSD's msun (k_sin.c, k_cos.c, s_atan.c), as musl
// carries them: "Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved. Developed at
// SunPro, a Sun Microsystems, Inc. business. Permission to use, copy, modify, and distribute
// this software is freely granted, provided that this notice is preserved."
// Each is a polynomial in plain double arithmetic, so every build that rounds each operation
// to double (SSE2, no fused multiply-add) gets the same bits.

// sin x for |x| <= pi/4, within about one unit in the last place.
double KernelSin(double x) {
    constexpr double S1 = -1.66666666666666324348e-01, // 0xBFC55555, 0x55555549
        S2 = 8.33333333332248946124e-03,               // 0x3F811111, 0x1110F8A6
        S3 = -1.98412698298579493134e-04,              // 0xBF2A01A0, 0x19C161D5
        S4 = 2.75573137070700676789e-06,               // 0x3EC71DE3, 0x57B1FE7D
        S5 = -2.50507602534068634195e-08,              // 0xBE5AE5E6, 0x8A2B9CEB
        S6 = 1.58969099521155010221e-10;               // 0x3DE5D93A, 0x5ACFD57C
    const double z = x * x, w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    return x + v * (S1 + z * r);
}

// cos x for |x| <= pi/4.
double KernelCos(double x) {
    constexpr double C1 = 4.16666666666666019037e-02, // 0x3FA55555, 0x5555554C
        C2 = -1.38888888888741095749e-03,             // 0xBF56C16C, 0x16C15177
        C3 = 2.48015872894767294178e-05,              // 0x3EFA01A0, 0x19CB1590
        C4 = -2.75573143513906633035e-07,             // 0xBE927E4F, 0x809C52AD
        C5 = 2.08757232129817482790e-09,              // 0x3E21EE9E, 0xBDB4B1C4
        C6 = -1.13596475577881948265e-11;             // 0xBDA8FAE9, 0xBE8838D4
    const double z = x * x, w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double rest = 1.0 - hz;
    return rest + (((1.0 - rest) - hz) + z * r);
}

// atan x for 0 <= x <= 1.
double KernelAtan(double x) {
    constexpr double kAtanHi[] = {
        4.63647609000806093515e-01, // atan(0.5) hi 0x3FDDAC67, 0x0561BB4F
        7.85398163397448278999e-01, // atan(1.0) hi 0x3FE921FB, 0x54442D18
    };
    constexpr double kAtanLo[] = {
        2.26987774529616870924e-17, // atan(0.5) lo 0x3C7A2B7F, 0x222F65E2
        3.06161699786838301793e-17, // atan(1.0) lo 0x3C81A626, 0x33145C07
    };
    constexpr double aT[] = {
        3.33333333333329318027e-01,  // 0x3FD55555, 0x5555550D
        -1.99999999998764832476e-01, // 0xBFC99999, 0x9998EBC4
        1.42857142725034663711e-01,  // 0x3FC24924, 0x920083FF
        -1.11111104054623557880e-01, // 0xBFBC71C6, 0xFE231671
        9.09088713343650656196e-02,  // 0x3FB745CD, 0xC54C206E
        -7.69187620504482999495e-02, // 0xBFB3B0F2, 0xAF749A6D
        6.66107313738753120669e-02,  // 0x3FB10D66, 0xA0D03D51
        -5.83357013379057348645e-02, // 0xBFADDE2D, 0x52DEFD9A
        4.97687799461593236017e-02,  // 0x3FA97B4B, 0x24760DEB
        -3.65315727442169155270e-02, // 0xBFA2B444, 0x2C6A6C2F
        1.62858201153657823623e-02,  // 0x3F90AD3A, 0xE322DA11
    };
    int id = -1;
    if (x >= 0.6875) { // 11/16 <= x <= 1: atan 1 + atan((x - 1) / (x + 1))
        id = 1;
        x = (x - 1.0) / (x + 1.0);
    } else if (x >= 0.4375) { // 7/16 <= x < 11/16: atan 0.5 + atan((2x - 1) / (2 + x))
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
    }
    const double z = x * x, w = z * z;
    // The sum of aT[i] z^(i+1), odd and even terms apart.
    const double s1 =
        z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    if (id < 0)
        return x - x * (s1 + s2);
    return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

// atan of a ratio in [0, 1], in degrees in [0, 45].
double AtanDegrees(double ratio) {
    if (ratio == 1 || std::isnan(ratio)) // two infinities lie on the diagonal too
        return 45;
    return KernelAtan(ratio) * kDegreesPerRadian;
}

} // namespace

SineCosine SinCosDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return {NAN, NAN};
    // Every step exact: fmod is, and each subtraction below takes a number from one within a
    // factor of two of it (Sterbenz).
    // The common cases without a call: within a turn fmod gives the angle back, and within two
    // it takes one turn off, which is exact too (Sterbenz).
    const double size = std::fabs(degrees);
    const double turn = size < 360.0   ? degrees
                        : size < 720.0 ? (degrees > 0 ? degrees - 360.0 : degrees + 360.0)
                                       : std::fmod(degrees, 360.0);
    const bool negative = turn < 0;
    double a = std::fabs(turn); // [0, 360)
    int quadrant = 0;
    if (a >= 270) {
        quadrant = 3;
        a -= 270;
    } else if (a >= 180) {
        quadrant = 2;
        a -= 180;
    } else if (a >= 90) {
        quadrant = 1;
        a -= 90;
    }
    // a in [0, 90): within 45 of the axis, as a itself or as its complement.
    const bool complement = a > 45;
    const double c = complement ? 90 - a : a;
    // The angles whose sine and cosine have exact or well-known values give them.
    double s, k;
    if (c == 45) {
        s = k = kHalfSqrt2;
    } else if (c == 30) {
        s = 0.5;
        k = kHalfSqrt3;
    } else {
        const double x = c * kRadiansPerDegree;
        s = KernelSin(x);
        k = KernelCos(x);
    }
    if (complement)
        std::swap(s, k);
    SineCosine result;
    switch (quadrant) {
    case 0:
        result = {s, k};
        break;
    case 1:
        result = {k, -s};
        break;
    case 2:
        result = {-s, -k};
        break;
    default:
        result = {-k, s};
        break;
    }
    if (negative)
        result.sin = -result.sin;
    // No negative zero: it would show as "-0" somewhere.
    result.sin += 0.0;
    result.cos += 0.0;
    return result;
}

double Atan2Degrees(double y, double x) {
    if (std::isnan(x) || std::isnan(y))
        return NAN;
    if (x == 0 && y == 0)
        return 0;
    const double ax = std::fabs(x), ay = std::fabs(y);
    // Within 45 degrees of the x axis, or of the y axis.
    const double t = ay <= ax ? AtanDegrees(ay / ax) : 90 - AtanDegrees(ax / ay);
    double direction;
    if (y >= 0)
        direction = x >= 0 ? t : 180 - t;
    else
        direction = x < 0 ? 180 + t : 360 - t;
    return direction >= 360 ? 0 : direction + 0.0;
}

double Length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

double SecondsBetween(double degrees) {
    double turned = std::fmod(degrees, 360.0);
    if (turned <= -180.0)
        turned += 360.0;
    else if (turned > 180.0)
        turned -= 360.0;
    return turned * 3600.0;
}

} // namespace mv72::host::survey
