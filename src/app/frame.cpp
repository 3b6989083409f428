/*
 * Draws one blank window frame: it resets the viewport and a 60-degree projection from the stored
 * window size, as a reshape also does, leaves the model-view matrix at identity, clears three
 * buffers and swaps.
 */
#include "app/frame.h"

#include <GL/freeglut.h>

#include "app/app_state.h"

void onDisplay() {
  usePerspective();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glutSwapBuffers();
}

void usePerspective() {
  glViewport(0, 0, appState.windowWidth, appState.windowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A zero height leaves an empty viewport; any finite aspect serves then.
  const double aspect = appState.windowHeight != 0
                            ? static_cast<double>(appState.windowWidth) / appState.windowHeight
                            : 1.0;
  gluPerspective(60.0, aspect, 1.0, 1000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
