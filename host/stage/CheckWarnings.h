// The warning lines of the checks beyond their tolerances: one sentence each, naming the point
// or traverse, its stations, the lines and the figures.
#pragma once

#include "survey/Checks.h"

#include <string>

namespace mv72::host {

std::string PairWarning(const survey::Pair& pair, const survey::Tolerances& tolerances);
std::string OrientationWarning(const survey::OrientationCheck& check,
                               const survey::Tolerances& tolerances);
std::string TraverseWarning(const survey::Traverse& traverse, const survey::Tolerances& tolerances);

// "0.05 m": a tolerance with the fewest decimals it needs, up to four.
std::string Tolerance(double metres);
// "+0.0430", "-1.2000": a difference with its sign.
std::string Signed(double value, int decimals);
// "Ст1 - Ст2 - Ст3": a traverse's stations in order.
std::string StationChain(const survey::Traverse& traverse);

} // namespace mv72::host
