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

int main(int argc, char** argv) {
  resetAppState();
  startUp(argc, argv);
  appState.animationStopwatch.start();
  glutMainLoop();
  return 0;
}
