// The test binaries' one freeglut window, with the program's display mode.
#include "support/gl_window.h"

#include <GL/freeglut.h>

#include <iostream>
#include <sstream>

#include "desktop/startup.h"
#include "frame/app_state.h"

namespace test_support {

namespace {
void displayNothing() {}
}  // namespace

void openGlWindow(int argc, char** argv) {
  // The program's own start-up, without printing its lines.
  std::ostringstream quiet;
  std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
  resetAppState();
  // Out of the way of the program's own window at (100, 100), which end-to-end tests
  // in other processes send pointer events to.
  startUp(argc, argv, WindowPosition{900, 700});
  std::cout.rdbuf(previous);

  // The tests draw what they need themselves, and a closed window must not end the run.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  glutDisplayFunc(displayNothing);
  glutIdleFunc(nullptr);
  glutSetWindowTitle("msaa-cube tests");
  pumpGlWindowEvents();
}

void pumpGlWindowEvents() { glutMainLoopEvent(); }

}  // namespace test_support
