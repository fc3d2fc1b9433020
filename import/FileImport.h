// Importing one file into a host's import target.
#pragma once

#include "Plugin/ImportTarget.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace mv72 {

// Every line index must fit the int of SetCurrentLine.
constexpr std::size_t kMaxLines = INT_MAX;

// Announces the file (BeginFile), then for each line reports it (SetCurrentLine), parses it
// and reports progress; then progress 100, and message 102 when no line was a record. A file
// that cannot be opened or read to its end, has a line too long to hold, or has more than
// `maxLines` lines, gives message 101 and nothing else. A regular file is read a second time
// for its records: when that reading fails or comes out short, the lines read stand and
// SetCurrentLine(-1) and message 101 end the file. What the target throws passes through,
// after the converters are released; the plug-in's own failures never do.
void ImportFile(const wchar_t* path, Plugin::IImportTarget* target, std::int32_t codeStartPos,
                bool vAnglvDist, std::size_t maxLines = kMaxLines);

} // namespace mv72
