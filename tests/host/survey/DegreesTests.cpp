// The survey's own trigonometry: exact where the angle is (axes, 30 and 45 degrees and their
// mirrors, in any turn), and within a few units in the last place elsewhere.
#include "survey/Degrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace mv72::host::survey {
namespace {

TEST(Degrees, ExactAtTheAnglesThatHaveExactValues) {
    const double half = 0.5, root = 0.7071067811865476, root3 = 0.8660254037844386;
    const struct {
        double degrees, sin, cos;
    } cases[] = {{0, 0, 1},           {90, 1, 0},          {180, 0, -1},
                 {270, -1, 0},        {360, 0, 1},         {-90, -1, 0},
                 {450, 1, 0},         {-720, 0, 1},        {30, half, root3},
                 {60, root3, half},   {150, half, -root3}, {210, -half, -root3},
                 {-30, -half, root3}, {45, root, root},    {135, root, -root},
                 {315, -root, root},  {3600090, 1, 0},     {-3600030, -half, root3}};
    for (const auto& c : cases) {
        const SineCosine result = SinCosDegrees(c.degrees);
        EXPECT_EQ(result.sin, c.sin) << c.degrees;
        EXPECT_EQ(result.cos, c.cos) << c.degrees;
        EXPECT_FALSE(std::signbit(result.sin) && result.sin == 0) << "-0 at " << c.degrees;
        EXPECT_FALSE(std::signbit(result.cos) && result.cos == 0) << "-0 at " << c.degrees;
    }
}

// Angles within two turns skip fmod: they must reduce to exactly what fmod gives (which, within
// one turn, is the angle itself), bit for bit.
TEST(Degrees, ShortReductionsAgreeWithFmod) {
    const auto same = [](double degrees) {
        const SineCosine shortcut = SinCosDegrees(degrees);
        const SineCosine reduced = SinCosDegrees(std::fmod(degrees, 360.0));
        EXPECT_EQ(std::memcmp(&shortcut.sin, &reduced.sin, sizeof(double)), 0) << degrees;
        EXPECT_EQ(std::memcmp(&shortcut.cos, &reduced.cos, sizeof(double)), 0) << degrees;
    };
    for (const double edge : {0.0, -0.0, 360.0, -360.0, 720.0, -720.0, 1080.0, 359.99999999999994,
                              360.00000000000006, 719.9999999999999, 720.0000000000001, 1e-300})
        for (const double sign : {1.0, -1.0})
            same(sign * edge);
    std::mt19937_64 random(360);
    std::uniform_real_distribution<double> angle(-1100, 1100);
    for (int i = 0; i < 200000; ++i)
        same(angle(random));
}

TEST(Degrees, DirectionsOnTheAxesAndDiagonalsAreExact) {
    const struct {
        double y, x, degrees;
    } cases[] = {{0, 0, 0},  {0, 1, 0},    {1, 0, 90},    {0, -1, 180}, {-1, 0, 270},
                 {1, 1, 45}, {1, -1, 135}, {-1, -1, 225}, {-1, 1, 315}, {-1e-300, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Atan2Degrees(c.y, c.x), c.degrees) << c.y << ", " << c.x;
}

// Against the C library in long double, on angles already within 45 degrees of an axis (the
// reduction is exact, so that is where any error lies).
TEST(Degrees, CloseToTheTrueValues) {
    constexpr long double kPi = 3.141592653589793238462643383279502884L;
    std::mt19937_64 random(72);
    std::uniform_real_distribution<double> angle(0, 45), coordinate(-1e6, 1e6);
    const auto units = [](long double error, double of) {
        return double(std::fabs(error)) / std::ldexp(1.0, std::ilogb(std::fabs(of)) - 52);
    };
    for (int i = 0; i < 100000; ++i) {
        const double degrees = angle(random);
        const SineCosine result = SinCosDegrees(degrees);
        const long double radians = degrees * kPi / 180;
        if (degrees > 1e-3)
            ASSERT_LE(units(result.sin - std::sin(radians), result.sin), 2.0) << degrees;
        ASSERT_LE(units(result.cos - std::cos(radians), result.cos), 2.0) << degrees;
        const double y = coordinate(random), x = coordinate(random);
        long double direction = std::atan2((long double)y, (long double)x) * 180 / kPi;
        if (direction < 0)
            direction += 360;
        const double found = Atan2Degrees(y, x);
        ASSERT_LE(units(found - direction, found), 4.0) << y << ", " << x;
    }
}

} // namespace
} // namespace mv72::host::survey
