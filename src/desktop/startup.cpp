// Start-up: the window and its callbacks, the fixed GL state, the render texture, the
// extension lookups, the render targets with their diagnostics, and their release.
#include "desktop/startup.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "desktop/display.h"
#include "desktop/input.h"
#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/loader.h"
#include "scene/lighting.h"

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

void setUpGlState() {
  glShadeModel(GL_SMOOTH);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glEnable(GL_MULTISAMPLE);

  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);

  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);

  setUpLight();
}

void setUpLight() {
  // Set while the model-view matrix is the identity and never again: the direction stays
  // fixed in eye space.
  glLightfv(GL_LIGHT0, GL_AMBIENT, light0.ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, light0.diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, light0.specular);
  glLightfv(GL_LIGHT0, GL_POSITION, light0.position);
  glEnable(GL_LIGHT0);
}

void createRenderTexture() { makeRenderTexture(/*generateMipmapsOnUpload=*/true); }
