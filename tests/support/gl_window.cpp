// The test binaries' one freeglut window, with the program's display mode.
#include "support/gl_window.h"

#include <GL/freeglut.h>

#include <iostream>
#include <sstream>

#include "app/extension_entry_points.h"
#include "app/startup.h"
#include "inspect/driver_caps.h"

namespace test_support {

namespace {
void displayNothing() {}
}  // namespace

void openGlWindow(int argc, char** argv) {
  glutInit(&argc, argv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
  glutInitWindowSize(glWindowWidth, glWindowHeight);
  // Out of the way of the program's own window at (100, 100), which end-to-end tests
  // in other processes send pointer events to.
  glutInitWindowPosition(900, 700);
  glutCreateWindow("msaa-cube tests");
  glutDisplayFunc(displayNothing);

  // Load the entry points as the program does, without printing its line.
  std::ostringstream quiet;
  std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
  DriverCaps caps;
  caps.collect();
  loadFramebufferEntryPoints(caps);
  std::cout.rdbuf(previous);
  pumpGlWindowEvents();
}

void pumpGlWindowEvents() { glutMainLoopEvent(); }

}  // namespace test_support
