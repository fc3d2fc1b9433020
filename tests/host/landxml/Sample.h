// A small import fed to the LandXML writer: two files, covering stations with and without
// coordinates, every observation value, a coordinate observation, a computed point, a refused
// value, a point name repeated in a file and across the files, an observation before any
// station, and names and notes that need escaping.
#pragma once

#include <string>

namespace mv72::host::landxml {

std::string SampleDocument();

} // namespace mv72::host::landxml
