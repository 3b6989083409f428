// The core-profile program: its start-up, its frame and the callbacks that differ from
// the fixed-function ones.
#include "desktop/core_startup.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "desktop/command_line.h"
#include "desktop/display.h"
#include "desktop/input.h"
#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/driver_caps.h"
#include "gl/loader.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/lab.h"
#include "lab/lab_controls.h"
#include "lab/lab_subjects.h"
#include "platform/context.h"
#include "shader/renderer.h"
#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"

namespace {

[[noreturn]] void fail(const char* message) {
  std::cout << "[ERROR] " << message << std::endl;
  std::exit(1);
}

}  // namespace

void startUpCore(int argc, char** argv, const StartUpOptions& options) {
  StartUpOptions windowOptions = options;
  windowOptions.coreProfile = true;
  setUpWindow(argc, argv, windowOptions);
  // After setUpWindow's own release, so this one runs first at exit: the program and
  // buffers go before the render targets, while the context is still current.
  std::atexit(releaseCoreRenderer);
  useRenderer(labRenderer);
  glutReshapeFunc(onReshapeCore);
  glutKeyboardFunc(onKeyCore);
  glutSpecialFunc(onSpecialKeyCore);

  // GL 3.0 took the framebuffer objects into its core: a core profile has them whether or
  // not its list names the extension.
  DriverCaps caps;
  caps.collectIndexed();
  caps.collectFrom("GL_ARB_framebuffer_object");
  appState.fboSupported = loadExtensions(caps);

  if (!appState.fboSupported) fail("The shader renderer needs framebuffer objects.");
  if (!loadShaderEntryPoints()) fail("The GL lacks a function the shader renderer needs.");
  if (options.refuseSamplesAboveMaximum) {
    const std::string problem = samplesAboveMaximumProblem();
    if (!problem.empty()) exitRefusingForThisDriver(problem);
  }
  if (!createShaderRenderer(ShaderDialect::desktopCore, appState)) std::exit(1);
  if (!createTextOverlay(ShaderDialect::desktopCore)) std::exit(1);
  createLab(desktopAaDriver(caps));
}

namespace {

// A mode asked for on the command line that the driver cannot draw is not drawn.
int availableModeOrExit(const char* option, const std::string& name) {
  const int mode = findAaMode(name);
  if (labState.available[mode]) return mode;
  exitRefusingForThisDriver(std::string(option) + " " + name +
                            ": not available here: " + labState.unavailableReason[mode]);
}

}  // namespace

void applyLabOptions(const CommandLineOptions& options) {
  LabState& lab = labState;
  const std::string& aa = options.aaMode.name;
  const std::string& compare = options.compareMode.name;
  if (aa == "list") {
    printAaModes(std::cout);
    std::exit(0);
  }
  const std::string& subject = options.subject.name;
  if (subject == "list") {
    printLabSubjects(std::cout);
    std::exit(0);
  }
  if (!subject.empty()) setLabSubject(findLabSubject(subject));
  if (!aa.empty()) setLabMode(labHalfA, availableModeOrExit("--aa", aa));
  if (!compare.empty()) {
    setLabMode(labHalfB, availableModeOrExit("--compare", compare));
    lab.compare = true;
  }
  lab.loupe = options.loupe;
  const std::string& space = options.colourSpace.name;
  if (space == "linear" && !lab.linearLightAvailable) {
    exitRefusingForThisDriver("--color-space linear: not available here: " +
                              std::string(lab.linearLightUnavailableReason));
  }
  if (!space.empty()) lab.linearLight = space == "linear";
  lab.shown = !aa.empty() || lab.compare || lab.loupe || !space.empty() || !subject.empty();
}

// The draw mode needs no applying here: the shader renderer reads it each frame.
void onKeyCore(unsigned char key, int /*x*/, int /*y*/) {
  switch (key) {
    case ' ':
      toggleLabMsaa();
      return;
    case 'm':
    case 'M':
      nextLabMode(labHalfA);
      return;
    case 'n':
    case 'N':
      nextLabMode(labHalfB);
      return;
    case 'c':
    case 'C':
      toggleLabCompare();
      return;
    case 'z':
    case 'Z':
      toggleLabLoupe();
      return;
    case 'l':
    case 'L':
      toggleLabLinearLight();
      return;
    case 's':
    case 'S':
      nextLabSubject();
      return;
    case 'p':
    case 'P':
      toggleLabTurnPause();
      return;
    case '.':
      stepLabTurn();
      return;
    default:
      handleKey(key, nullptr);
  }
}

void onSpecialKeyCore(int key, int /*x*/, int /*y*/) {
  switch (key) {
    case GLUT_KEY_LEFT:
      moveLabLoupe(-loupeStep, 0);
      break;
    case GLUT_KEY_RIGHT:
      moveLabLoupe(loupeStep, 0);
      break;
    case GLUT_KEY_UP:
      moveLabLoupe(0, loupeStep);
      break;
    case GLUT_KEY_DOWN:
      moveLabLoupe(0, -loupeStep);
      break;
    default:
      break;
  }
}

void onReshapeCore(int width, int height) {
  appState.windowWidth = width;
  appState.windowHeight = height;
}

void releaseCoreRenderer() {
  if (!platform::hasCurrentContext()) return;
  releaseLab();
  releaseTextOverlay();
  releaseShaderRenderer();
}
