// The images the modes' figures come from (lab/mode_images.h) as PNG files in a folder.
#pragma once

#include <ostream>
#include <string>

#include "lab/mode_measurement.h"

namespace bench {

// What stands in the way of writing the images into `folder`, which must be a folder
// that takes new files; empty when nothing does. Looks only.
std::string modeImagesFolderProblem(const std::string& folder);

// Writes them (the report made with its images kept) into `folder`, each file whole,
// and says how many went where; the first problem, or an empty string.
std::string writeModeImages(const ModeMeasurementReport& report, const std::string& folder,
                            std::ostream& out);

}  // namespace bench
