// The images the modes' figures come from, for a reader to look at: per mode and colour
// space the pattern and the scene as drawn, the pattern its samples predict and the
// pattern's signed difference from its exact reference; per colour space the exact
// reference and the scene's supersampled one. Made once, here, for the benchmark's --dump
// and the panel's measurement (files) and the page's download (one archive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/mode_measurement.h"

// The difference maps' scale: a difference of 1 / modeDifferenceScale is full colour.
inline constexpr int modeDifferenceScale = 4;

struct ModeImage {
  std::string name;  // what it shows, without an extension: "msaa-x4-gamma-pattern"
  int width = 0;
  int height = 0;
  int channels = 3;                  // 3 RGB, 4 RGBA
  std::vector<std::uint8_t> pixels;  // rows bottom first, as GL reads them back
};

// The images of a report made with its images kept: the references first, then each row's;
// a row's image that was not kept (a mode without a prediction) is left out.
std::vector<ModeImage> modeImages(const ModeMeasurementReport& report);

// How to read the difference maps, one sentence.
std::string modeDifferenceLegend();

// What stands in the way of writing the images into `folder`, which must be a folder that
// takes new files; empty when nothing does. Looks only.
std::string modeImagesFolderProblem(const std::string& folder);

// Writes modeImages(report) into `folder` as PNG files named by what they show, each whole
// (output/png_file.h); the first problem, or an empty string. `written` counts the files.
std::string writeModeImageFiles(const ModeMeasurementReport& report, const std::string& folder,
                                std::size_t& written);
