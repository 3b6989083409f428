// Start-up: the window, the fixed GL state, the render texture, the extension
// entry points and the off-screen render targets, and their release at exit.
#pragma once

#include <cstddef>

#include "frame/render_targets.h"
#include "gl/driver_caps.h"
#include "gl/extension_entry_points.h"
#include "platform/proc_address.h"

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
};

// The whole start-up before the main loop, in order: the window, the GL state, the render
// texture, the extension lookups, and the render targets with their report and verdict.
// MSAA is switched on only when the multisample framebuffer is complete; start-up says
// why when it is not, or when there are no framebuffer objects at all.
void startUp(int argc, char** argv, const StartUpOptions& options = {});

// Toolkit initialisation, the window and the callbacks. Registers the release of the
// render targets at exit right after the toolkit's own initialisation (see the .cpp).
void setUpWindow(int argc, char** argv, const StartUpOptions& options = {});

// The fixed-function state shared by both passes; ends with setUpLight().
void setUpGlState();
void setUpLight();

// The 256 x 256 texture that receives the off-screen image; made with or without FBOs.
void createRenderTexture();

// Looks up the 20 framebuffer-object functions when the GL lists the extension, and
// decides fboSupported: all of them or none. The lookup is replaceable so a test can
// withhold a name, which Mesa's own lookup never does.
void loadFramebufferEntryPoints(const DriverCaps& caps,
                                platform::ProcAddressLookup lookup = platform::lookUpProcAddress);
// The same over the `count` rows of another table, in their order: a test lists a name
// that no driver has (framebufferEntryPointTable is the program's own).
void loadFramebufferEntryPoints(const DriverCaps& caps, const EntryPointLookup* table,
                                std::size_t count,
                                platform::ProcAddressLookup lookup = platform::lookUpProcAddress);

// Both lookups of the start-up: the framebuffer-object functions from `caps`, the GL's
// own list, then swap control from the list that announces it.
void loadExtensions(const DriverCaps& caps);

// Turns off the wait for vertical retrace where the window system offers swap control.
// `swapControlCaps` holds the list that announces it (platform::swapControlExtensionList).
void loadSwapControl(const DriverCaps& swapControlCaps,
                     platform::ProcAddressLookup lookup = platform::lookUpProcAddress);
