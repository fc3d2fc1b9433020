// The positions of a field book by name, through the hash table's growth: every name found again
// among many, long names and names that differ in their last byte kept apart, and the pairs in
// the order of their second position's line.
#include "survey/PositionBook.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace mv72::host::survey {
namespace {

TEST(PositionBook, FindsEveryNameAmongManyAndPairsThemInLineOrder) {
    PositionBook book;
    const std::uint32_t station = book.AddStation("S");
    constexpr int kNames = 100000;
    const std::string long1(5000, 'x'), long2 = long1.substr(0, 4999) + "y";
    // Given first, in one order; computed later, in the reverse order, 1 mm east.
    for (int i = 0; i < kNames; ++i)
        book.Given("П" + std::to_string(i), i + 1, station, Position{double(i), 0.0, 1.0});
    book.Given(long1, kNames + 1, station, Position{1.0, 1.0, {}});
    book.Given(long2, kNames + 2, station, Position{2.0, 2.0, {}});
    for (int i = kNames - 1; i >= 0; --i)
        book.Computed("П" + std::to_string(i), 2 * kNames - i + 10, station,
                      Position{double(i), 0.001, 1.0}, Position{-100.0, 0.0, {}});
    book.Computed(long2, 3 * kNames, station, Position{2.0, 2.0, {}}, Position{0.0, 0.0, {}});

    EXPECT_EQ(book.Given(long1)->x, 1.0);
    EXPECT_EQ(book.Given(long2)->x, 2.0);
    EXPECT_FALSE(book.Given("П" + std::to_string(kNames)));
    const std::vector<Pair> pairs = book.Pairs(Tolerances{});
    ASSERT_EQ(pairs.size(), std::size_t(kNames) + 1);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair& pair = pairs[i];
        if (i > 0)
            ASSERT_LT(pairs[i - 1].second.line, pair.second.line);
        ASSERT_EQ(pair.first.origin, Source::Origin::Given);
        if (pair.name == long2)
            continue;
        ASSERT_EQ(pair.name, "П" + std::to_string(kNames - 1 - i));
        ASSERT_NEAR(pair.dy, 0.001, 1e-9);
        ASSERT_NEAR(*pair.dz, 0.0, 1e-12);
        ASSERT_FALSE(pair.marked);
    }
    EXPECT_EQ(pairs.back().name, long2);
    EXPECT_EQ(pairs.back().distance, 0.0);
}

TEST(PositionBook, WithoutAGivenPlaceTheFirstComputedIsTheReference) {
    PositionBook book;
    const std::uint32_t a = book.AddStation("A"), b = book.AddStation("B");
    book.Computed("P", 3, a, Position{10.0, 0.0, {}}, Position{0.0, 0.0, {}});
    book.Computed("P", 7, b, Position{10.0, 0.1, {}}, Position{10.0, 10.0, {}});
    book.Computed("P", 9, b, Position{10.0, 0.02, {}}, Position{10.0, 10.0, {}});
    const std::vector<Pair> pairs = book.Pairs(Tolerances{});
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first.station, "A");
    EXPECT_EQ(pairs[0].second.line, 7);
    EXPECT_TRUE(pairs[0].marked); // 0.1 m apart
    EXPECT_FALSE(pairs[1].marked);
    EXPECT_FALSE(pairs[0].dz); // no heights
    // Seen from B, due east of both: 0.1 m nearer, along the sight, in the same direction.
    EXPECT_NEAR(*pairs[0].distanceDifference, -0.1, 1e-9);
    EXPECT_NEAR(*pairs[0].directionDifference, 0.0, 1e-6);
    ASSERT_TRUE(book.ComputedFrom("P", b));
    EXPECT_EQ(book.ComputedFrom("P", b)->source.line, 9); // the last from B
}

} // namespace
} // namespace mv72::host::survey
