// A fixed set of points for the writers' tests and the sample files outside tools read: two
// stations, points computed from them and measured ones, Cyrillic codes, names that need
// escaping in each format, a point without a height.
#pragma once

#include "points/Point.h"

#include <vector>

namespace mv72::test {

std::vector<host::points::Point> SamplePoints();

// A survey of `stations` stations in a row with `perStation` points around each, and one
// blunder 5 km off; deterministic.
std::vector<host::points::Point> SyntheticSurvey(int stations, int perStation);

} // namespace mv72::test
