// Start-up: the window and its callbacks, the fixed GL state, the render texture, the
// extension lookups, the render targets with their diagnostics, and their release.
#include "desktop/startup.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "desktop/display.h"
#include "desktop/input.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/loader.h"

namespace {

constexpr const char* defaultWindowTitle = "msaa-cube";

}  // namespace

void startUp(int argc, char** argv, const StartUpOptions& options) {
  setUpWindow(argc, argv, options);
  setUpGlState();
  createRenderTexture();

  DriverCaps caps;
  caps.collect();
  appState.fboSupported = loadExtensions(caps);

  if (appState.fboSupported) {
    if (options.refuseSamplesAboveMaximum) refuseSamplesAboveMaximum();
    createRenderTargets();
  } else {
    // The cube is still drawn and turned, with a texture that never receives an image.
    appState.msaaEnabled = false;
    std::cout << "Video card does not support GL_ARB_framebuffer_object: the model is not drawn."
              << std::endl;
  }
}

void setUpWindow(int argc, char** argv, const StartUpOptions& options) {
  glutInit(&argc, argv);
  if (options.readToolkitLeftovers != nullptr) options.readToolkitLeftovers(argc, argv);
  // freeglut registers its own teardown, which destroys the window and its context, at
  // exit from inside glutInit. At-exit functions run in reverse order, so only a release
  // registered after it finds the context still current when Escape ends the process.
  std::atexit(releaseRenderTargets);

  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
  // Requested after glutInit, so a -geometry option on the command line is overridden.
  glutInitWindowSize(appState.windowWidth, appState.windowHeight);
  glutInitWindowPosition(options.position.x, options.position.y);
  // A program started with an empty argument vector has no argv[0] to use as a title
  // (Linux then hands it an empty string instead).
  const bool hasProgramName =
      argc > 0 && argv != nullptr && argv[0] != nullptr && argv[0][0] != '\0';
  const char* title = hasProgramName ? argv[0] : defaultWindowTitle;
  glutCreateWindow(title);

  glutDisplayFunc(onDisplay);
  glutIdleFunc(onIdle);
  glutReshapeFunc(onReshape);
  glutKeyboardFunc(onKey);
  glutMouseFunc(onMouseButton);
  glutMotionFunc(onMouseDrag);
}
