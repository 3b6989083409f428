// The desktop's frame as the toolkit asks for it.
#include "desktop/display.h"

#include <GL/freeglut.h>

#include "desktop/screenshot.h"
#include "fixed/renderer.h"

namespace {
const FrameRenderer* currentRenderer = &fixedFunctionRenderer;
}  // namespace

void useRenderer(const FrameRenderer& renderer) { currentRenderer = &renderer; }

void onDisplay() {
  drawFrame(*currentRenderer);
  takeScreenshotIfDue();
  glutSwapBuffers();
}
