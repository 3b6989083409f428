// A picture for a person: the same stretch of the off-screen image's edge with MSAA on
// (left) and off (right), enlarged with nearest-neighbour so single pixels show.
#pragma once

#include <ostream>
#include <string>

namespace bench {

// Writes the picture as a PNG and says on `out` which crop it shows. Returns false when
// the file could not be written.
bool writeEdgePicture(const std::string& path, std::ostream& out);

}  // namespace bench
