#include "all_modes.h"

#include <iostream>

#include "core_window.h"
#include "gl/driver_caps.h"
#include "lab/lab.h"
#include "lab/mode_measurement.h"
#include "output/json_file.h"
#include "progress_line.h"

#ifndef MSAA_CUBE_VERSION
#error "MSAA_CUBE_VERSION comes from the build (the CMake project version)"
#endif

namespace bench {

bool printAllModes(std::ostream& out, int passesPerMode, const std::string& jsonPath) {
  const CoreWindow core;
  if (!core.built()) {
    out << "The shader renderer does not build here:\n" << core.buildOutput() << std::flush;
    std::cerr << "msaa-cube-bench: --modes: no shader renderer, no modes to measure" << std::endl;
    return false;
  }
  DriverCaps caps;
  caps.collectIndexed();
  createLab(desktopAaDriver(caps));
  // Step by step, as measureAllModes runs it, with its progress shown.
  startModeMeasurement(passesPerMode);
  ProgressLine progress("Measuring the modes");
  while (!stepModeMeasurement()) {
    progress.update(modeMeasurementStepsDone(), modeMeasurementStepCount());
  }
  progress.update(modeMeasurementStepCount(), modeMeasurementStepCount());
  progress.finish();
  const ModeMeasurementReport& report = modeMeasurementReport();
  out << "\n";
  printModeMeasurement(report, out);
  std::string problem;
  if (!jsonPath.empty()) {
    problem =
        writeJsonFile(jsonPath, modeMeasurementJson(report, "msaa-cube-bench " MSAA_CUBE_VERSION));
  }
  releaseLab();
  if (!problem.empty()) {
    std::cerr << "msaa-cube-bench: --json: " << problem << std::endl;
    return false;
  }
  if (!jsonPath.empty()) out << "\nThe figures written into " << jsonPath << "." << std::endl;
  return true;
}

}  // namespace bench
