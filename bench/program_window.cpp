// Opening the benchmark's window and running the program's start-up in it.
#include "program_window.h"

#include <GL/freeglut.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "desktop/input.h"
#include "desktop/startup.h"
#include "frame/app_state.h"
#include "gl/gl_string.h"

namespace bench {

namespace {

constexpr auto resizeTimeout = std::chrono::seconds(10);

int windowId = 0;
int reportedWidth = 0;
int reportedHeight = 0;

void displayNothing() {}

// Only notes the size; the program's reshape runs once the size has taken.
void noteWindowSize(int width, int height) {
  reportedWidth = width;
  reportedHeight = height;
}

bool waitForWindowSize(int width, int height) {
  const auto deadline = std::chrono::steady_clock::now() + resizeTimeout;
  const int window = glutGetWindow();
  while (reportedWidth != width || reportedHeight != height) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    glutMainLoopEvent();
    // Events of another window (the renderer comparison opens one) leave the toolkit's
    // current window, and with it the current context, switched to that window.
    glutSetWindow(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

ProgramWindow openProgramWindow() {
  // The toolkit gets no command line: the benchmark's own options are not its business.
  int argc = 1;
  char programName[] = "msaa-cube-bench";
  char* argv[] = {programName, nullptr};

  ProgramWindow window;
  std::ostringstream startupOutput;
  std::streambuf* previous = std::cout.rdbuf(startupOutput.rdbuf());
  resetAppState();
  startUp(argc, argv);
  std::cout.rdbuf(previous);
  windowId = glutGetWindow();
  // Closing the window must not end the process in the middle of a measurement, and the
  // benchmarks draw frames themselves: nothing is drawn on expose or when idle.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  glutDisplayFunc(displayNothing);
  glutIdleFunc(nullptr);
  glutReshapeFunc(noteWindowSize);

  window.caps.collect();
  window.startupLines = startupOutput.str();
  window.renderer = glString(GL_RENDERER);
  window.version = glString(GL_VERSION);
  window.msaaUsable = appState.msaaAvailable;

  // The program's main loop would deliver the first reshape before the first frame.
  resizeProgramWindow(appState.windowWidth, appState.windowHeight);
  appState.animationStopwatch.start();
  return window;
}

bool resizeProgramWindow(int width, int height) {
  glutReshapeWindow(width, height);
  const bool took = waitForWindowSize(width, height);
  onReshape(reportedWidth, reportedHeight);
  return took;
}

void pumpWindowEvents() { glutMainLoopEvent(); }

void closeProgramWindow() {
  releaseRenderTargets(appState);
  if (windowId != 0) glutDestroyWindow(windowId);
  windowId = 0;
  glutMainLoopEvent();
}

}  // namespace bench
