/*
 * Finds, for a misspelled word, the nearest of a list of names by edit distance, and words it as a
 * "did you mean" hint.
 */
#include "commands/Suggestion.h"

#include <algorithm>

namespace mv72::host {

namespace {

// Optimal string alignment distance.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i characters of `a` and the first j of `b`; row 0
    // and column 0 count pure insertions or deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of two neighbours costs one edit: "fromat" to "format" is 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

} // namespace

std::string ClosestName(const std::string& typed, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& name : names) {
        const std::size_t distance = EditDistance(typed, name);
        // The limit follows the candidate's length: "--format" (8) allows 2. On a tie the earlier
        // name stays, as only a strictly smaller distance replaces it.
        const std::size_t allowed = std::max<std::size_t>(1, name.size() / 3);
        if (distance <= allowed && (best.empty() || distance < bestDistance)) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names) {
    const std::string closest = ClosestName(typed, names);
    return closest.empty() ? "" : " (did you mean " + closest + "?)";
}

} // namespace mv72::host
