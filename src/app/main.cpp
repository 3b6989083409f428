// msaa-cube: renders a lit, turning teapot into a 256 x 256 texture every frame,
// through a four-sample framebuffer resolved by a blit (MSAA on) or straight into the
// texture's framebuffer (MSAA off), and shows the texture on the faces of a cube.
//
// Look for: the teapot's outline on the cube faces. With MSAA on its edges are smooth;
// press space and they turn into stair steps. The time of the off-screen pass and the
// frame rate are shown over the scene.
//
//   Escape      quit
//   space       toggle MSAA
//   d, D        filled -> wireframe -> points
//   left drag   turn the cube
//   right drag  move the camera nearer or farther
#include <GL/freeglut.h>

#include "app/app_state.h"
#include "app/startup.h"
#include "inspect/driver_caps.h"
#include "platform/window_system.h"

int main(int argc, char** argv) {
  resetAppState();
  setUpWindow(argc, argv);
  setUpGlState();
  createRenderTexture();

  DriverCaps caps;
  caps.collect();
  loadFramebufferEntryPoints(caps);

  // Swap control is a window-system extension: its yes or no comes from the window
  // system's own list, which the GL extension string does not carry.
  DriverCaps windowSystemCaps;
  windowSystemCaps.collectFrom(platform::windowSystemExtensions());
  loadSwapControl(windowSystemCaps);

  if (appState.fboSupported) createRenderTargets();

  appState.animationStopwatch.start();
  glutMainLoop();
  return 0;
}
