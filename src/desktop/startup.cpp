// Start-up: the window and its callbacks, the fixed GL state, the render texture, the
// extension lookups, the render targets with their diagnostics, and their release.
#include "desktop/startup.h"

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "desktop/command_line.h"
#include "desktop/display.h"
#include "desktop/input.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/loader.h"
#include "platform/context.h"

namespace {

constexpr const char* defaultWindowTitle = "msaa-cube";

// How freeglut begins the error it gives when it cannot make the context asked for.
constexpr std::string_view contextFailure = "Unable to create OpenGL";

// argv[0], which freeglut names in its messages; null when there is none.
const char* toolkitProgramName = nullptr;
// While the window of a core-profile context is made.
bool makingCoreWindow = false;

// Takes the place of freeglut's own handling of its errors, which prints and ends with
// status 1 whatever the error. freeglut carries on after this function as if nothing had
// happened, so it never returns.
[[noreturn]] void onToolkitError(const char* format, va_list arguments) {
  const std::string usageError = toolkitUsageError(format);
  if (!usageError.empty()) exitWithUsageError(usageError);
  platform::stopSettingAsideContextRefusals();
  if (makingCoreWindow && std::string_view(format).rfind(contextFailure, 0) == 0) {
    std::cerr << "msaa-cube: this driver offers no OpenGL 3.3 core profile" << std::endl;
  } else {
    char message[1024];
    std::vsnprintf(message, sizeof message, format, arguments);
    std::cerr << "freeglut ";
    if (toolkitProgramName != nullptr) std::cerr << "(" << toolkitProgramName << "): ";
    std::cerr << message << std::endl;
  }
  // As freeglut's own handling does: its windows and display go first.
  glutExit();
  std::exit(1);
}

}  // namespace

void startUp(int argc, char** argv, const StartUpOptions& options) {
  setUpWindow(argc, argv, options);
  setUpGlState();
  createRenderTexture();

  DriverCaps caps;
  caps.collect();
  appState.fboSupported = loadExtensions(caps);

  if (appState.fboSupported) {
    if (options.refuseSamplesAboveMaximum) {
      const std::string problem = samplesAboveMaximumProblem();
      if (!problem.empty()) exitRefusingForThisDriver(problem);
    }
    createRenderTargets(appState);
  } else {
    // The cube is still drawn and turned, with a texture that never receives an image.
    appState.msaaEnabled = false;
    std::cout << "Video card does not support GL_ARB_framebuffer_object: the model is not drawn."
              << std::endl;
  }
}

void setUpWindow(int argc, char** argv, const StartUpOptions& options) {
  // A program started with an empty argument vector has no argv[0] to use as a title
  // (Linux then hands it an empty string instead).
  const bool hasProgramName =
      argc > 0 && argv != nullptr && argv[0] != nullptr && argv[0][0] != '\0';
  toolkitProgramName = hasProgramName ? argv[0] : nullptr;
  glutInitErrorFunc(onToolkitError);
  glutInit(&argc, argv);
  if (options.readToolkitLeftovers != nullptr) options.readToolkitLeftovers(argc, argv);
  // freeglut registers its own teardown, which destroys the window and its context, at
  // exit from inside glutInit. At-exit functions run in reverse order, so only a release
  // registered after it finds the context still current when Escape ends the process.
  std::atexit([] { releaseRenderTargets(appState); });

  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
  // Requested after glutInit, so a -geometry option on the command line is overridden.
  glutInitWindowSize(appState.windowWidth, appState.windowHeight);
  glutInitWindowPosition(options.position.x, options.position.y);
  const char* title = hasProgramName ? argv[0] : defaultWindowTitle;
  if (options.coreProfile) {
    // Where the driver cannot make one, freeglut gives up in glutCreateWindow, and
    // onToolkitError says why.
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);
    makingCoreWindow = true;
    platform::setAsideContextRefusals();
  }
  glutCreateWindow(title);
  platform::stopSettingAsideContextRefusals();
  makingCoreWindow = false;

  glutDisplayFunc(onDisplay);
  glutIdleFunc(onIdle);
  glutReshapeFunc(onReshape);
  glutKeyboardFunc(onKey);
  glutMouseFunc(onMouseButton);
  glutMotionFunc(onMouseDrag);
}
