// The percentages of SetProgress as the trace writes them. A plug-in reports its progress on
// every line, mostly in thousandths of a percent, and the general shortest form of a float
// costs many times more than writing those thousandths.
#pragma once

namespace mv72::host {

// As PutNumber(at, percent): the shortest text that reads back as the same float; room for
// kNumberRoom characters at `at`.
char* PutProgress(char* at, float percent);

} // namespace mv72::host
