// The one real freeglut window that a GL test binary opens for all of its tests.
// Its context stays current for the whole run, so tests call the program's functions
// and read GL state back. The framebuffer-object entry points are loaded as the
// program loads them.
#pragma once

namespace test_support {

// Size of the test window (the program's own size).
inline constexpr int glWindowWidth = 800;
inline constexpr int glWindowHeight = 600;

// Opens the window; called once by the GL test main before the tests run.
void openGlWindow(int argc, char** argv);

// Lets the toolkit process pending window-system events.
void pumpGlWindowEvents();

}  // namespace test_support
