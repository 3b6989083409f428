/*
 * Writes each image of a measurement report to its own PNG in a folder. The check beforehand and
 * the writing build paths through the same helper, so the check probes the kind of path written
 * later.
 */
#include "mode_images.h"

#include <filesystem>

#include "lab/mode_images.h"
#include "output/png_file.h"
#include "output/whole_file.h"

namespace bench {

namespace {

std::string fileName(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / (name + ".png")).string();
}

}  // namespace

std::string modeImagesFolderProblem(const std::string& folder) {
  std::error_code error;
  // With an error code passed in, a path that cannot be examined gives false instead of an
  // exception.
  if (!std::filesystem::is_directory(folder, error)) {
    return "'" + folder + "' is not a folder";
  }
  return outputPathProblem(fileName(folder, "exact-reference-gamma"));
}

std::string writeModeImages(const ModeMeasurementReport& report, const std::string& folder,
                            std::ostream& out) {
  const std::vector<ModeImage> images = modeImages(report);
  for (const ModeImage& image : images) {
    const std::string problem = writePngFile(fileName(folder, image.name), image.width,
                                             image.height, image.channels, image.pixels.data());
    // The first failure ends the run; files already written stay in the folder.
    if (!problem.empty()) return problem;
  }
  out << "\n"
      << images.size() << " images written into " << folder << "; " << modeDifferenceLegend() << "."
      << std::endl;
  return "";
}

}  // namespace bench
