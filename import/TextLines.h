// Splitting a file's text into decoded lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mv72 {

// Splits text-mode text at LF into lines: the LF is dropped, a last line without LF counts,
// and a final LF adds no empty line. Each line is decoded from the OEM code page.
void SplitDecodedLines(const std::string& text, std::vector<std::wstring>& lines);

// Reads all of `file` and splits it; false when the read fails before the end.
bool ReadDecodedLines(std::FILE* file, std::vector<std::wstring>& lines);

} // namespace mv72
