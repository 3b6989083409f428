/*
 * Turns a measurement's kept pixels into named images and writes them as PNG files. modeImages
 * gathers them: references become bytes, read-backs are copied, and a difference map with its
 * legend is built for a row whose pattern was kept. writeModeImageFiles then writes that list in
 * order and stops at the first problem. The report has to come from a measurement that kept its
 * images, or the list is empty.
 */
#include "lab/mode_images.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "frame/app_state.h"
#include "lab/aa_modes.h"
#include "lab/supersampled_reference.h"
#include "output/png_file.h"
#include "output/whole_file.h"

namespace {

// Width of every image here, and the height of all but the difference maps, which add the legend's
// rows.
constexpr int size = renderTargetSize;
// Below a difference map: a gap, ticks at -1/scale, 0 and +1/scale, and the colour bar.
constexpr int legendGap = 4;
constexpr int tickHeight = 4;
constexpr int barHeight = 16;

std::vector<std::uint8_t> rgbOf(const std::vector<ReferencePixel>& image) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(image.size() * 3);
  for (const ReferencePixel& pixel : image) {
    for (const double channel : pixel.rgb) {
      pixels.push_back(static_cast<std::uint8_t>(std::clamp(channel, 0.0, 1.0) * 255.0 + 0.5));
    }
  }
  return pixels;
}

// White for none, toward red where the drawn pixel is lighter, toward blue where darker;
// `shade` is the scaled difference, -1 to 1.
void putShade(std::uint8_t* rgb, double shade) {
  // A shade of 0.5 gives 255, 128, 128, a light red; -0.5 gives 128, 128, 255, a light blue.
  // Beyond -1 or 1 the colour stays full.
  const double s = std::clamp(shade, -1.0, 1.0);
  const auto level = [](double value) { return static_cast<std::uint8_t>(value * 255.0 + 0.5); };
  rgb[0] = level(s < 0.0 ? 1.0 + s : 1.0);
  rgb[1] = level(1.0 - std::abs(s));
  rgb[2] = level(s > 0.0 ? 1.0 - s : 1.0);
}

// The difference of the drawn pattern (RGBA) from the exact reference, of the values its
// colour space compares, its channels' mean; the legend under it, rows bottom first.
std::vector<std::uint8_t> differenceMap(const std::vector<std::uint8_t>& drawn,
                                        const std::vector<ReferencePixel>& exact, bool linearLight,
                                        int& height) {
  height = barHeight + tickHeight + legendGap + size;
  // Filled white at the start, so the gap between ticks and map needs no drawing.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * height * 3, 255);
  // The bar at the bottom, -1/scale at the left to +1/scale at the right.
  for (int y = 0; y < barHeight; ++y) {
    for (int x = 0; x < size; ++x) {
      // Column 0 maps to -1 and column size - 1 to exactly +1, hence the division by size - 1.
      putShade(&pixels[(static_cast<std::size_t>(y) * size + x) * 3], 2.0 * x / (size - 1) - 1.0);
    }
  }
  for (int y = barHeight; y < barHeight + tickHeight; ++y) {
    // The middle tick is at size / 2, half a pixel right of the true centre when the size is even.
    for (const int x : {0, size / 2, size - 1}) {
      std::uint8_t* rgb = &pixels[(static_cast<std::size_t>(y) * size + x) * 3];
      rgb[0] = rgb[1] = rgb[2] = 0;
    }
  }
  const int bottom = barHeight + tickHeight + legendGap;
  // The two images step differently: four bytes a pixel in `drawn`, one ReferencePixel in `exact`.
  for (std::size_t index = 0; index < exact.size(); ++index) {
    double difference = 0.0;
    for (int channel = 0; channel < 3; ++channel) {
      difference += comparedValue(drawn[index * 4 + channel], linearLight) -
                    comparedValue(exact[index].rgb[channel], linearLight);
    }
    // Both images run bottom row first, so the map is moved up past the legend without a flip.
    const std::size_t row = bottom + index / size;
    // A difference of 0.1 in each channel sums to 0.3, has the mean 0.1 and is shaded 0.4 at a
    // scale of 4.
    putShade(&pixels[(row * size + index % size) * 3], difference / 3.0 * modeDifferenceScale);
  }
  return pixels;
}

}  // namespace

std::vector<ModeImage> modeImages(const ModeMeasurementReport& report) {
  std::vector<ModeImage> images;
  const auto add = [&images](std::string name, int height, int channels,
                             std::vector<std::uint8_t> pixels) {
    // Empty pixels mean the image was not kept or not made, such as linear light's references
    // where that space was not measured.
    if (pixels.empty()) return;
    images.push_back({std::move(name), size, height, channels, std::move(pixels)});
  };
  for (const bool linearLight : {false, true}) {
    const int space = linearLight ? 1 : 0;
    const std::string suffix = colourSpaceName(linearLight);
    add("exact-reference-" + suffix, size, 3, rgbOf(report.exactPattern[space]));
    add("scene-reference-" + suffix, size, 3, rgbOf(report.sceneReference[space]));
  }
  // Row and images are paired by index. The second bound matters when no images were kept:
  // `images` is then empty while `modes` is not.
  for (std::size_t row = 0; row < report.modes.size() && row < report.images.size(); ++row) {
    const ModeFigures& figures = report.modes[row];
    const ModeImages& kept = report.images[row];
    std::string name = aaModes[figures.mode].name;
    // The count, the converged mark and the colour space keep the rows of one mode apart, as the
    // name becomes a file name: msaa granted 4 samples in gamma gives "msaa-x4-gamma".
    if (figures.msaaSamples > 0) name += "-x" + std::to_string(figures.msaaSamples);
    if (figures.converged) name += "-converged";
    name += std::string("-") + colourSpaceName(figures.linearLight);
    add(name + "-pattern", size, 4, kept.pattern);
    add(name + "-scene", size, 4, kept.scene);
    add(name + "-predicted", size, 3, rgbOf(kept.predicted));
    const std::vector<ReferencePixel>& exact = report.exactPattern[figures.linearLight ? 1 : 0];
    if (!kept.pattern.empty() && !exact.empty()) {
      int height = 0;
      // `height` is set by this call, so the map has to be made before add is given the height.
      std::vector<std::uint8_t> map =
          differenceMap(kept.pattern, exact, figures.linearLight, height);
      add(name + "-pattern-minus-exact-x" + std::to_string(modeDifferenceScale), height, 3,
          std::move(map));
    }
  }
  return images;
}

std::string modeDifferenceLegend() {
  const std::string scale = std::to_string(modeDifferenceScale);
  return "in the difference maps white is the exact reference, red lighter and blue darker, "
         "full at +-1/" +
         scale + " (the bar under each, its ticks at -1/" + scale + ", 0 and +1/" + scale + ")";
}

namespace {

std::string imageFileName(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / (name + ".png")).string();
}

}  // namespace

std::string modeImagesFolderProblem(const std::string& folder) {
  std::error_code error;
  // The overload with an error code reports a failed lookup as "not a folder" instead of throwing.
  if (!std::filesystem::is_directory(folder, error)) return "'" + folder + "' is not a folder";
  // One of the names to be written stands for them all.
  return outputPathProblem(imageFileName(folder, "exact-reference-gamma"));
}

std::string writeModeImageFiles(const ModeMeasurementReport& report, const std::string& folder,
                                std::size_t& written) {
  written = 0;
  for (const ModeImage& image : modeImages(report)) {
    const std::string problem = writePngFile(imageFileName(folder, image.name), image.width,
                                             image.height, image.channels, image.pixels.data());
    // Files written before the failure stay in the folder, and `written` tells how many there are.
    if (!problem.empty()) return problem;
    ++written;
  }
  return "";
}
