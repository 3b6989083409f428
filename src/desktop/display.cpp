// The fixed-function program's frame as the toolkit asks for it.
#include "desktop/display.h"

#include <GL/freeglut.h>

#include "desktop/screenshot.h"
#include "fixed/frame.h"
#include "frame/app_state.h"

void onDisplay() {
  timeOffscreenPass([](const ModelTurn& turn) {
    // Without framebuffer objects there is no target to draw the model into; the texture
    // keeps whatever the driver gave it.
    if (appState.fboSupported) renderToTexture(turn);
  });

  drawWindowPass();
  takeScreenshotIfDue();
  glutSwapBuffers();
}
