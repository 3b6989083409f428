// The images the modes' figures come from, as PNGs a reader can look at: per mode and
// colour space the pattern and the scene as drawn, the pattern its samples predict and the
// pattern's signed difference from its exact reference; per colour space the exact
// reference and the scene's supersampled one.
#pragma once

#include <ostream>
#include <string>

#include "lab/mode_measurement.h"

namespace bench {

// The difference maps' scale: a difference of 1 / differenceScale is full colour.
inline constexpr int differenceScale = 4;

// What stands in the way of writing the images into `folder`, which must be a folder
// that takes new files; empty when nothing does. Looks only.
std::string modeImagesFolderProblem(const std::string& folder);

// Writes them (the report made with its images kept) into `folder`, each file whole,
// and says how many went where; the first problem, or an empty string.
std::string writeModeImages(const ModeMeasurementReport& report, const std::string& folder,
                            std::ostream& out);

}  // namespace bench
