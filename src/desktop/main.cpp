// msaa-cube: renders a lit, turning teapot into a 256 x 256 texture every frame,
// through a four-sample framebuffer resolved by a blit (MSAA on) or straight into the
// texture's framebuffer (MSAA off), and shows the texture on the faces of a cube.
//
// Look for: the teapot's outline on the cube faces. With MSAA on its edges are smooth;
// press space and they turn into stair steps. The time of the off-screen pass and the
// frame rate are shown over the scene.
//
//   Escape      quit
//   space       toggle MSAA
//   d, D        filled -> wireframe -> points
//   left drag   turn the cube
//   right drag  move the camera nearer or farther
//
// msaa-cube --help lists the options: --samples N, --probe, --probe-picture FILE.png,
// --json FILE.json, --screenshot FILE.png, --frames K, --seconds S, --renderer fixed|core,
// --version, and with --renderer core the anti-aliasing lab's --aa MODE|list, --compare
// MODE and --loupe (keys m, n, c, z, the arrows, p and '.').
#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "desktop/command_line.h"
#include "desktop/core_startup.h"
#include "desktop/display.h"
#include "desktop/panel.h"
#include "desktop/screenshot.h"
#include "desktop/startup.h"
#include "frame/app_state.h"
#include "gl/driver_caps.h"
#include "probe/multisample_probe.h"
#include "probe/probe_json.h"
#include "probe/sample_position_picture.h"

namespace {

void refuseToolkitLeftovers(int argc, char** argv) {
  readCommandLineOrExit(argc, argv, OtherArguments::refuse);
}

int runProbe(const CommandLineOptions& options) {
  DriverCaps caps;
  caps.collect();
  const MultisampleProbe probe = probeMultisampling(caps, appState.fboSupported);
  // A blank line between the start-up report and the probe, as between the report's parts.
  std::cout << "\n";
  printMultisampleProbe(probe, std::cout);
  if (!options.jsonPath.empty()) {
    const std::string problem = writeProbeJson(probe, versionText(), options.jsonPath);
    if (!problem.empty()) {
      std::cerr << "msaa-cube: --json: " << problem << std::endl;
      return 1;
    }
    std::cout << "\nFindings written into " << options.jsonPath << "." << std::endl;
  }
  if (options.probePicturePath.empty()) return 0;

  const std::string problem = writeSamplePositionPicture(probe.positions, options.probePicturePath);
  if (!problem.empty()) {
    std::cerr << "msaa-cube: --probe-picture: " << problem << std::endl;
    return 1;
  }
  std::cout << "\nSample positions drawn into " << options.probePicturePath << "." << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the toolkit opens the display: --help, --version and the usage errors of the
  // program's own options need none, and nothing is made before a usage error.
  const CommandLineOptions options = readCommandLineOrExit(argc, argv, OtherArguments::passOver);

  resetAppState();
  StartUpOptions startUpOptions;
  startUpOptions.readToolkitLeftovers = refuseToolkitLeftovers;
  if (options.samples) {
    appState.msaaSamples = *options.samples;
    startUpOptions.refuseSamplesAboveMaximum = true;
  }
  if (options.renderer == Renderer::core) {
    startUpCore(argc, argv, startUpOptions);
    applyLabOptions(options);
    // Registered after the renderer's release, so run before it, the context still current.
    if (createPanel(!options.noPanel)) {
      useRenderer(panelRenderer);
      std::atexit(releasePanel);
    }
  } else {
    startUp(argc, argv, startUpOptions);
  }

  if (options.probe) return runProbe(options);
  if (!options.screenshotPath.empty()) {
    requestScreenshot(options.screenshotPath, options.frames.value_or(defaultScreenshotFrames),
                      options.seconds.value_or(0));
  }
  appState.animationStopwatch.start();
  glutMainLoop();
  return 0;
}
