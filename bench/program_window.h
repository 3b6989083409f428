// The benchmark's one real window, set up as the program sets up its own, so the
// program's frame functions run on exactly the state they run on in the program.
#pragma once

#include <string>

#include "gl/driver_caps.h"

namespace bench {

struct ProgramWindow {
  // The GL extension list, as the program collected it at start-up.
  DriverCaps caps;
  // What the program prints at start-up, held back so it can be shown once.
  std::string startupLines;
  std::string renderer;
  std::string version;
  // Whether the program ended its start-up with MSAA available, as it does where the
  // driver takes the multisample framebuffer.
  bool msaaUsable = false;
};

// Runs the program's own start-up, window included, then replaces the callbacks that
// would draw or end the process: the benchmarks draw the frames themselves.
ProgramWindow openProgramWindow();

// Resizes the window, waits until the window system has applied the size, and passes it
// on to the program's reshape callback. Returns false when the size did not take.
bool resizeProgramWindow(int width, int height);

// Lets the toolkit process pending window-system events.
void pumpWindowEvents();

// Releases the program's GL objects and closes the window.
void closeProgramWindow();

}  // namespace bench
