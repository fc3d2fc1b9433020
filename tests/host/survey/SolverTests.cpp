// Coordinates of observed points against cases computed by hand, the warnings for stations
// that cannot be oriented, a closed traverse whose closing point is known, and the bits of
// points reduced from slope distances.
#include "survey/Solver.h"

#include "survey/Degrees.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mv72::host::survey {
namespace {

// Well under a millimetre: the hand computations below carry eight decimals and more.
constexpr double kTolerance = 1e-5;

// Degrees, minutes and seconds as the host's converter gives them: decimal degrees.
constexpr double Dms(double d, double m, double s) {
    return d + m / 60 + s / 3600;
}
// Gon as decimal degrees: 400 gon to the circle.
constexpr double Gon(double g) {
    return g * 0.9;
}

Station At(std::optional<double> azimuth, std::optional<double> z = 100.0,
           std::optional<double> instrumentHeight = 1.5) {
    Station s;
    s.line = 1;
    s.name = "S";
    s.x = 1000.0;
    s.y = 2000.0;
    s.z = z;
    s.instrumentHeight = instrumentHeight;
    s.azimuth = azimuth;
    return s;
}

Sighting Polar(const char* name, double reading, std::optional<double> vertical,
               std::optional<double> slope, std::optional<double> targetHeight = 1.6) {
    Sighting o;
    o.line = 2;
    o.name = name;
    o.horizontalAngle = reading;
    o.verticalAngle = vertical;
    o.slopeDistance = slope;
    o.targetHeight = targetHeight;
    return o;
}

Sighting Reduced(const char* name, double reading, double horizontal, double difference,
                 std::optional<double> targetHeight = 1.6) {
    Sighting o = Polar(name, reading, std::nullopt, std::nullopt, targetHeight);
    o.horizontalDistance = horizontal;
    o.heightDifference = difference;
    return o;
}

Sighting Coordinates(const char* name, double x, double y, std::optional<double> z = {}) {
    Sighting o;
    o.line = 2;
    o.name = name;
    o.x = x;
    o.y = y;
    o.z = z;
    return o;
}

struct Case {
    const char* what;
    Station station;
    std::vector<Sighting> before; // known points and backsights, in the file's order
    Sighting sighting;
    double x, y;
    std::optional<double> z;
    VerticalAngles vertical = VerticalAngles::Zenith;
};

// Every case: station S at X 1000, Y 2000, Z 100, instrument height 1.5, target height 1.6
// unless the case says otherwise. az = orientation + reading; X = 1000 + HD cos az,
// Y = 2000 + HD sin az; Z = 100 + i + dh - t.
const Case kCases[] = {
    // 45°30'15" = 45.5041667°, north-east. HD and dh recorded: 125.388 and 3.286.
    // dX = 125.388 cos 45.5041667° = 87.8791068, dY = 125.388 sin 45.5041667° = 89.4394383;
    // Z = 100 + 1.5 + 3.286 - 1.6 = 103.186.
    {"north-east, degrees-minutes-seconds, recorded distances",
     At(0.0),
     {},
     Reduced("P", Dms(45, 30, 15), 125.388, 3.286),
     1087.8791068,
     2089.4394383,
     103.186},
    // 123°45'30" = 123.7583333°, south-east; zenith 89°59'45" = 89.9958333°, slope 152.345:
    // HD = 152.345 sin 89.9958333° = 152.3449996, dh = 152.345 cos 89.9958333° = 0.0110788;
    // dX = -84.6567695, dY = 126.6579263; Z = 100 + 1.5 + 0.0110788 - 1.7 = 99.8110788.
    {"south-east, slope distance reduced by the zenith angle",
     At(0.0),
     {},
     Polar("P", Dms(123, 45, 30), Dms(89, 59, 45), 152.345, 1.7),
     915.3432305,
     2126.6579263,
     99.8110788},
    // 250.5 gon = 225.45°, south-west; zenith 101.25 gon = 91.125°, slope 98.765:
    // HD = 98.765 sin 91.125° = 98.7459621, dh = 98.765 cos 91.125° = -1.9391216;
    // dX = 98.7459621 cos 225.45° = -69.2733956, dY = -70.3701762;
    // Z = 100 + 1.5 - 1.9391216 - 1.6 = 97.9608784.
    {"south-west, gon",
     At(0.0),
     {},
     Polar("P", Gon(250.5), Gon(101.25), 98.765),
     930.7266044,
     1929.6298238,
     97.9608784},
    // 300°, north-west, a level sight of 12 mm: dX = 0.012 cos 300° = 0.006,
    // dY = 0.012 sin 300° = -0.0103923; Z = 100 + 1.5 + 0 - 1.5 = 100.
    {"north-west, millimetres",
     At(0.0),
     {},
     Polar("P", 300.0, 90.0, 0.012, 1.5),
     1000.006,
     1999.9896077,
     100.0},
    // The station's azimuth 45°30'15" is where the circle reads zero: the reading 123°45'30"
    // points to 45.5041667° + 123.7583333° = 169.2625°; HD 200: dX = -196.4982135,
    // dY = 37.2619388; Z = 100 + 1.5 + 0 - 1.6 = 99.9.
    {"orientation by the station's azimuth",
     At(Dms(45, 30, 15)),
     {},
     Reduced("P", Dms(123, 45, 30), 200.0, 0.0),
     803.5017865,
     2037.2619388,
     99.9},
    // Azimuth 300° plus reading 100° is 400° = 40°: dX = 20 cos 40° = 15.3208889,
    // dY = 20 sin 40° = 12.8557522.
    {"azimuth and reading past a full turn",
     At(300.0),
     {},
     Reduced("P", 100.0, 20.0, 0.0),
     1015.3208889,
     2012.8557522,
     99.9},
    // Backsight to B (950, 2000), due south (180°), read at 30°: the circle's zero is at 150°.
    // The reading 75° points to 225°: dX = dY = -10 cos 45° = -7.0710678;
    // Z = 100 + 1.5 + 0.5 - 1.6 = 100.4.
    {"backsight to a coordinate point",
     At(std::nullopt),
     {Coordinates("B", 950.0, 2000.0), Reduced("B", 30.0, 50.0, 0.0)},
     Reduced("P", 75.0, 10.0, 0.5),
     992.9289322,
     1992.9289322,
     100.4},
    // Backsight to B (1030, 2040): azimuth atan2(40, 30) = 53.1301024°, read at 350.5°: the
    // circle's zero is at 53.1301024° - 350.5° + 360° = 62.6301024°. The reading 100° points
    // to 162.6301024°; HD 50: dX = -47.7198654, dY = 14.9269704; Z = 100 + 1.5 - 0.25 - 1.6.
    {"backsight across north",
     At(std::nullopt),
     {Coordinates("B", 1030.0, 2040.0), Reduced("B", 350.5, 50.0, 0.0)},
     Reduced("P", 100.0, 50.0, -0.25),
     952.2801346,
     2014.9269704,
     99.65},
    // As the first case without a target height, which counts as 0: Z = 100 + 1.5 + 3.286.
    {"no target height",
     At(0.0),
     {},
     Reduced("P", Dms(45, 30, 15), 125.388, 3.286, std::nullopt),
     1087.8791068,
     2089.4394383,
     104.786},
    // Without an instrument height, which counts as 0: Z = 100 + 3.286 - 1.6.
    {"no instrument height",
     At(0.0, 100.0, std::nullopt),
     {},
     Reduced("P", Dms(45, 30, 15), 125.388, 3.286),
     1087.8791068,
     2089.4394383,
     101.686},
    // A station without Z: the point gets its place and no height.
    {"no station height",
     At(0.0, std::nullopt),
     {},
     Reduced("P", Dms(45, 30, 15), 125.388, 3.286),
     1087.8791068,
     2089.4394383,
     std::nullopt},
    // 2.5° read as an elevation angle is the zenith angle 87.5°; slope 80:
    // HD = 80 sin 87.5° = 79.9238577, dh = 80 cos 87.5° = 3.4895510; at 10°:
    // dX = 78.7096347, dY = 13.8786322; Z = 100 + 1.5 + 3.4895510 - 1.6 = 103.3895510.
    {"elevation angle",
     At(0.0),
     {},
     Polar("P", 10.0, 2.5, 80.0),
     1078.7096347,
     2013.8786322,
     103.3895510,
     VerticalAngles::Elevation},
    // The same 2.5° read as a zenith angle: a near-vertical sight. HD = 80 sin 2.5° = 3.4895510,
    // dh = 80 cos 2.5° = 79.9238577; dX = 3.4365369, dY = 0.6059542;
    // Z = 100 + 1.5 + 79.9238577 - 1.6 = 179.8238577.
    {"the same angle as a zenith angle",
     At(0.0),
     {},
     Polar("P", 10.0, 2.5, 80.0),
     1003.4365369,
     2000.6059542,
     179.8238577},
};

TEST(Solver, HandComputedCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Solver solver(c.vertical);
        solver.BeginFile();
        solver.Station(c.station);
        for (const Sighting& before : c.before)
            EXPECT_FALSE(solver.Observation(before).warning);
        const Outcome outcome = solver.Observation(c.sighting);
        ASSERT_TRUE(outcome.point);
        EXPECT_FALSE(outcome.warning);
        const Computed& p = *outcome.point;
        EXPECT_EQ(p.name, "P");
        EXPECT_EQ(p.station, "S");
        EXPECT_EQ(p.line, 2);
        EXPECT_NEAR(p.point.x, c.x, kTolerance);
        EXPECT_NEAR(p.point.y, c.y, kTolerance);
        ASSERT_EQ(p.point.z.has_value(), c.z.has_value());
        if (c.z) {
            EXPECT_NEAR(*p.point.z, *c.z, kTolerance);
        }
        EXPECT_EQ(p.from.x, 1000.0);
        EXPECT_EQ(p.from.y, 2000.0);
    }
}

// The backsight itself is computed too, as a check: here 50 m due south of the station, where
// the coordinate point lies.
TEST(Solver, BacksightIsComputedAsACheck) {
    Solver solver;
    solver.Station(At(std::nullopt));
    solver.Observation(Coordinates("B", 950.0, 2000.0));
    const Outcome backsight = solver.Observation(Reduced("B", 30.0, 50.0, 0.0));
    ASSERT_TRUE(backsight.point);
    EXPECT_NEAR(backsight.point->point.x, 950.0, kTolerance);
    EXPECT_NEAR(backsight.point->point.y, 2000.0, kTolerance);
}

// Where a station's orientation comes from, and the warning when it has none: one a station,
// on its first observation that needed an orientation, naming the station's line and why.
TEST(Solver, OrientationAndItsWarnings) {
    struct Step {
        Station station;
        std::vector<Sighting> sightings;
        int computed;       // points computed among the sightings
        const char* reason; // in the one warning, or nullptr for none
    };
    Station noXY = At(0.0);
    noXY.x.reset();
    const Step steps[] = {
        // No azimuth, and the first observation goes to a point the file never gave.
        {At(std::nullopt),
         {Reduced("P1", 10.0, 10.0, 0.0), Reduced("P2", 20.0, 10.0, 0.0)},
         0,
         "its first observation \"P1\" (line 2) going to no point whose coordinates"},
        // Only the first observation with a reading may be the backsight: a later one to a
        // known point does not orient the station.
        {At(std::nullopt),
         {Reduced("P1", 10.0, 10.0, 0.0), Coordinates("B", 950.0, 2000.0),
          Reduced("B", 30.0, 50.0, 0.0)},
         0,
         "going to no point"},
        // A coordinate observation first has no reading: the next observation is the backsight.
        {At(std::nullopt),
         {Coordinates("B", 950.0, 2000.0), Reduced("B", 30.0, 50.0, 0.0),
          Reduced("P", 75.0, 10.0, 0.0)},
         2,
         nullptr},
        // The station's azimuth wins over a backsight that disagrees with it.
        {At(0.0), {Coordinates("B", 950.0, 2000.0), Reduced("B", 30.0, 50.0, 0.0)}, 1, nullptr},
        // A station without X orients and computes nothing.
        {noXY,
         {Coordinates("B", 950.0, 2000.0), Reduced("B", 30.0, 50.0, 0.0),
          Reduced("P", 75.0, 10.0, 0.0)},
         0,
         "having no coordinates X and Y"},
        // A backsight on the station's own place gives no direction.
        {At(std::nullopt),
         {Coordinates("B", 1000.0, 2000.0), Reduced("B", 30.0, 0.0, 0.0),
          Reduced("P", 75.0, 10.0, 0.0)},
         0,
         "going to the station's own place"},
        // Angles alone (no distance) orient the station but compute nothing.
        {At(std::nullopt),
         {Coordinates("B", 950.0, 2000.0), Polar("B", 30.0, 90.0, std::nullopt),
          Polar("P", 75.0, std::nullopt, 10.0)},
         0,
         nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reason ? step.reason : "oriented");
        Solver solver;
        solver.BeginFile();
        solver.Station(step.station);
        int computed = 0;
        std::vector<Warning> warnings;
        for (const Sighting& s : step.sightings) {
            const Outcome outcome = solver.Observation(s);
            computed += outcome.point ? 1 : 0;
            if (outcome.warning)
                warnings.push_back(*outcome.warning);
        }
        EXPECT_EQ(computed, step.computed);
        if (!step.reason) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].line, 1);
        EXPECT_EQ(warnings[0].station, "S");
        EXPECT_NE(warnings[0].text.find("station \"S\""), std::string::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(step.reason), std::string::npos) << warnings[0].text;
    }
}

// The azimuth that won: the backsight read at 30° lands where the azimuth 0 puts it, 30° east
// of north, not on the coordinate point due south.
TEST(Solver, AzimuthWinsOverTheBacksight) {
    Solver solver;
    solver.Station(At(0.0));
    solver.Observation(Coordinates("B", 950.0, 2000.0));
    const Outcome outcome = solver.Observation(Reduced("B", 30.0, 50.0, 0.0));
    ASSERT_TRUE(outcome.point);
    EXPECT_NEAR(outcome.point->point.x, 1000.0 + 50.0 * 0.86602540378, kTolerance);
    EXPECT_NEAR(outcome.point->point.y, 2025.0, kTolerance);
}

// Each field book stands alone: a point known in one file is no backsight in the next.
TEST(Solver, KnownPointsStayInTheirFile) {
    Solver solver;
    solver.BeginFile();
    solver.Observation(Coordinates("B", 950.0, 2000.0));
    solver.BeginFile();
    solver.Station(At(std::nullopt));
    const Outcome outcome = solver.Observation(Reduced("B", 30.0, 50.0, 0.0));
    EXPECT_FALSE(outcome.point);
    EXPECT_TRUE(outcome.warning);
}

// A closed traverse Ст1 - Ст2 - Ст3 - Ст4 from the known Ст1, oriented on the coordinate point
// Ref, to the known point К7. Exact by construction: the true coordinates are whole
// millimetres, each leg's horizontal distance a whole millimetre (legs of 99/168 = 195,
// -140/147 = 203, -135/-84 = 159 and 110/-96 = 146 m), heights whole millimetres; the
// readings are the true directions less each circle's zero (12.3456789° at Ст1, the
// direction to Ст1 at Ст2, 95.5° at Ст3, 300.123° at Ст4), rounded to 0.1" (the only
// rounding). Each station takes the coordinates computed for it from the station before, as
// a field computation does, so errors carry along the traverse: the closing point must still
// come within 1 mm of its known coordinates (it comes within 0.1 mm). tests/data/traverse-
// closed.txt holds the same traverse as a field book.
TEST(Solver, ClosedTraverseClosesWithinAMillimetre) {
    struct Leg {
        const char* station;
        double instrumentHeight;
        const char* backsight;
        double backReading, backDistance, backDifference;
        const char* foresight;
        double foreReading, foreDistance, foreDifference;
    };
    const Leg legs[] = {
        {"Ст1", 1.520, "Ref", Dms(195, 43, 36.5), 170.0, -2.238, "Ст2", Dms(47, 8, 38.7), 195.0,
         1.768},
        {"Ст2", 1.455, "Ст1", 0.0, 195.0, -1.543, "Ст3", Dms(254, 6, 47.0), 203.0, -2.766},
        {"Ст3", 1.498, "Ст2", Dms(218, 6, 10.1), 203.0, 3.013, "Ст4", Dms(116, 23, 26.9), 159.0,
         -1.240},
        {"Ст4", 1.512, "Ст3", Dms(91, 46, 4.1), 159.0, 1.430, "К7", Dms(18, 45, 53.7), 146.0,
         0.957},
    };
    Solver solver;
    solver.BeginFile();
    Position next{5123.456, 3217.891, 152.430}; // Ст1, known
    for (const Leg& leg : legs) {
        Station station;
        station.name = leg.station;
        station.x = next.x;
        station.y = next.y;
        station.z = next.z;
        station.instrumentHeight = leg.instrumentHeight;
        solver.Station(station);
        if (leg.backsight == std::string("Ref"))
            solver.Observation(Coordinates("Ref", 4973.456, 3137.891, 150.112));
        const Outcome back = solver.Observation(
            Reduced(leg.backsight, leg.backReading, leg.backDistance, leg.backDifference));
        ASSERT_TRUE(back.point) << leg.station;
        const Outcome fore = solver.Observation(
            Reduced(leg.foresight, leg.foreReading, leg.foreDistance, leg.foreDifference));
        ASSERT_TRUE(fore.point) << leg.station;
        EXPECT_EQ(fore.point->station, leg.station);
        next = fore.point->point;
    }
    // К7: 5057.456, 3352.891, 150.734.
    EXPECT_NEAR(next.x, 5057.456, 0.001);
    EXPECT_NEAR(next.y, 3352.891, 0.001);
    ASSERT_TRUE(next.z);
    EXPECT_NEAR(*next.z, 150.734, 0.001);
}

// A slope distance's two parts come from one sine and cosine of the zenith angle: the same bits
// as the sine and the cosine worked out one at a time, over many angles and distances.
TEST(Solver, SlopeDistancePartsKeepTheirBits) {
    std::mt19937_64 random(72);
    std::uniform_real_distribution<double> vertical(-800, 800), slope(0, 3000), reading(0, 360);
    Solver solver;
    solver.Station(At(0.0));
    for (int i = 0; i < 200000; ++i) {
        const double v = vertical(random), d = slope(random), r = reading(random);
        const Outcome outcome = solver.Observation(Polar("P", r, v, d));
        ASSERT_TRUE(outcome.point);
        const double horizontal = d * SinCosDegrees(v).sin;
        const double difference = d * SinCosDegrees(v).cos;
        const SineCosine azimuth = SinCosDegrees(r);
        ASSERT_EQ(outcome.point->horizontalDistance, horizontal);
        ASSERT_EQ(outcome.point->point.x, 1000.0 + horizontal * azimuth.cos);
        ASSERT_EQ(outcome.point->point.y, 2000.0 + horizontal * azimuth.sin);
        ASSERT_EQ(*outcome.point->point.z, 100.0 + 1.5 + difference - 1.6);
    }
}

} // namespace
} // namespace mv72::host::survey
