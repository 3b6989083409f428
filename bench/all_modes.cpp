/*
 * Measures the lab's anti-aliasing modes in a temporary core window and reports them as a table,
 * optionally also as JSON and image files. The sample positions are probed first, in the window
 * current on entry; then the core window opens, the lab is created for its driver and the
 * measurement is stepped to its end. The outputs all read the one report the measurement holds.
 */
#include "all_modes.h"

#include <iostream>

#include "core_window.h"
#include "gl/driver_caps.h"
#include "gl/entry_points.h"
#include "lab/lab.h"
#include "lab/mode_images.h"
#include "lab/mode_measurement.h"
#include "output/json_file.h"
#include "probe/sample_position_measurement.h"
#include "progress_line.h"
#include "sample_counts.h"

#ifndef MSAA_CUBE_VERSION
#error "MSAA_CUBE_VERSION comes from the build (the CMake project version)"
#endif

namespace bench {

namespace {

struct SampleMaskEntryPoint {
  PFNGLSAMPLEMASKIPROC glSampleMaski = nullptr;
};

constexpr EntryPoint<SampleMaskEntryPoint> sampleMaskTable[] = {
    MSAA_CUBE_ENTRY_POINT(SampleMaskEntryPoint, glSampleMaski)};

// Where the probe finds each granted count's samples by drawing: the msaa modes' predicted
// images are sampled there. In the program's window, whose fixed-function drawing the
// probe's is; the positions are the driver's, the same in the core window. None without
// a sample mask (GL 3.2 or GL_ARB_texture_multisample).
std::vector<MsaaSampleOffsets> measuredSampleOffsets() {
  DriverCaps caps;
  caps.collectIndexed();
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  std::vector<MsaaSampleOffsets> counts;
  // Folds the version into one number: 3.2 gives 32 and passes by itself, 3.1 gives 31 and needs
  // the extension. A context that rejects the two queries leaves both at 0, so the extension
  // decides there too.
  if (major * 10 + minor < 32 && !caps.hasExtension("GL_ARB_texture_multisample")) return counts;
  SampleMaskEntryPoint mask;
  if (!loadEntryPoints(mask, sampleMaskTable, std::size(sampleMaskTable))) return counts;
  for (const GrantedCount& granted : findGrantedCounts()) {
    if (granted.samples < 2) continue;
    MsaaSampleOffsets count;
    count.samples = granted.samples;
    for (const SamplePosition& position :
         measureSamplePositions(mask.glSampleMaski, GL_RGBA8, granted.samples)) {
      count.offsets.push_back({position[0], position[1]});
    }
    counts.push_back(std::move(count));
  }
  return counts;
}

}  // namespace

bool printAllModes(std::ostream& out, int passesPerMode, const std::string& jsonPath,
                   const std::string& dumpFolder) {
  // Has to come before the CoreWindow is constructed, which leaves the core window current, where
  // fixed-function drawing does not work.
  std::vector<MsaaSampleOffsets> offsets = measuredSampleOffsets();
  // From here on, every return path runs the destructor, which puts the program's window back.
  const CoreWindow core;
  if (!core.built()) {
    out << "The shader renderer does not build here:\n" << core.buildOutput() << std::flush;
    std::cerr << "msaa-cube-bench: --modes: no shader renderer, no modes to measure" << std::endl;
    return false;
  }
  // Collected afresh because another context is current now than during the probe.
  DriverCaps caps;
  caps.collectIndexed();
  createLab(desktopAaDriver(caps));
  // Step by step, as measureAllModes runs it, with its progress shown.
  startModeMeasurement(passesPerMode, std::move(offsets), !dumpFolder.empty());
  ProgressLine progress("Measuring the modes");
  while (!stepModeMeasurement()) {
    progress.update(modeMeasurementStepsDone(), modeMeasurementStepCount());
  }
  // The step that ends the loop skips its body, so the full count is shown here.
  progress.update(modeMeasurementStepCount(), modeMeasurementStepCount());
  progress.finish();
  const ModeMeasurementReport& report = modeMeasurementReport();
  out << "\n";
  printModeMeasurement(report, out);
  // Stays empty when no JSON is asked for or the write succeeds. A failure is kept rather than
  // returned at once, so that releaseLab still runs, while the core window exists.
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
  // Reached only if no JSON was asked for or it was written; a JSON failure means no images.
  if (!dumpFolder.empty()) {
    std::size_t written = 0;
    const std::string dumped = writeModeImageFiles(report, dumpFolder, written);
    if (!dumped.empty()) {
      std::cerr << "msaa-cube-bench: --dump: " << dumped << std::endl;
      return false;
    }
    out << "\n"
        << written << " images written into " << dumpFolder << "; " << modeDifferenceLegend() << "."
        << std::endl;
  }
  if (!jsonPath.empty()) out << "\nThe figures written into " << jsonPath << "." << std::endl;
  return true;
}

}  // namespace bench
