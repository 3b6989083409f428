// --modes: every anti-aliasing mode of the lab measured on the shader renderer, in a core
// window beside the program's, as one table and, when asked, as JSON.
#pragma once

#include <ostream>
#include <string>

namespace bench {

inline constexpr int defaultModePasses = 20;

// Call with the program's window open and current; leaves it current again. Prints the
// table into `out`; with a `jsonPath` writes the same figures there, whole or not at all.
// False when the modes could not be measured or the file not written (said on standard
// error). With a `dumpFolder` writes the images behind the figures there (mode_images.h).
bool printAllModes(std::ostream& out, int passesPerMode, const std::string& jsonPath,
                   const std::string& dumpFolder = "");

}  // namespace bench
