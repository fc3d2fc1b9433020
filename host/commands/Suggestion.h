// The closest of a few names to a misspelled one, as command-line tools suggest them.
#pragma once

#include <string>
#include <vector>

namespace mv72::host {

// The name fewest single-character edits away (insert, delete, replace, swap two neighbours),
// when that is at most a third of its length, at least one; otherwise empty.
std::string ClosestName(const std::string& typed, const std::vector<std::string>& names);

// " (did you mean NAME?)" for the closest of `names`, or empty where none is close.
std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names);

} // namespace mv72::host
