// Start-up: the window, the fixed GL state, the render texture, the extension
// entry points and the off-screen render targets, and their release at exit.
#pragma once

#include "frame/render_targets.h"

// The window's top-left corner on the screen; the program's own is at (100, 100).
struct WindowPosition {
  int x = 100;
  int y = 100;
};

// What the program's own command line adds to start-up; the benchmark and the GL tests
// start up with a window position only.
struct StartUpOptions {
  StartUpOptions(WindowPosition position = {}) : position(position) {}  // NOLINT: implicit
  WindowPosition position;
  // Called between glutInit and the window with what glutInit left of the arguments.
  void (*readToolkitLeftovers)(int argc, char** argv) = nullptr;
  // msaaSamples was asked for: a count above the driver's maximum ends the process with
  // a message and status 2 before any render target is made.
  bool refuseSamplesAboveMaximum = false;
  // The window's context is a GL 3.3 core-profile one; a driver that has none ends the
  // process with a line saying so and status 1.
  bool coreProfile = false;
};

// The whole start-up before the main loop, in order: the window, the GL state, the render
// texture, the extension lookups, and the render targets with their report and verdict.
// MSAA is switched on only when the multisample framebuffer is complete; start-up says
// why when it is not, or when there are no framebuffer objects at all.
void startUp(int argc, char** argv, const StartUpOptions& options = {});

// Toolkit initialisation, the window and the callbacks. Registers the release of the
// render targets at exit right after the toolkit's own initialisation (see the .cpp).
// The toolkit's errors end the process: its usage errors (-geometry without a value) as
// the program's own do, with status 2; the others with its message and status 1.
void setUpWindow(int argc, char** argv, const StartUpOptions& options = {});
