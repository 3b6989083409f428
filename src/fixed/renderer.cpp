// The fixed-function frame: the turning model into the bound target, then the textured
// cube under the user's camera and the texts.
#include "fixed/renderer.h"

#include <GL/freeglut.h>

#include "fixed/cube.h"
#include "fixed/model.h"
#include "fixed/overlay.h"
#include "frame/app_state.h"
#include "gl/extension_entry_points.h"

namespace {

void drawModelInto(GLuint framebuffer, const ModelTurn& turn) {
  useOffscreenView(renderTargetSize);
  // The view is context state, not part of a framebuffer, so it may be set before the bind. The
  // clear in drawModelScene may not: it acts on whatever is bound.
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  drawModelScene(turn);
}

void drawCube() {
  const AppState& state = appState;
  usePerspective();
  for (const ViewStep& step :
       cameraView(state.cameraDistance, state.cameraAngleX, state.cameraAngleY)) {
    applyViewStep(step);
  }

  // drawModelScene leaves the clear colour white, so black has to be set again each frame.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  glPushMatrix();
  drawTexturedCube();
  glPopMatrix();
}

void drawOverlays() {
  drawInfoOverlay();
  drawFpsOverlay();
}

}  // namespace

// renderOffscreen is left null, so drawFrame goes through renderToTexture and reaches
// drawModelInto from there.
const FrameRenderer fixedFunctionRenderer = {drawModelInto, drawCube, drawOverlays};

// One vector serves both kinds: the offset of a move, or the axis of a turn by `degrees`.
void applyViewStep(const ViewStep& step) {
  if (step.kind == ViewStep::Kind::move) {
    glTranslatef(step.x, step.y, step.z);
  } else {
    glRotatef(step.degrees, step.x, step.y, step.z);
  }
}

void useOffscreenView(int size) {
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(modelFieldOfViewDegrees, 1.0, modelNearDistance, modelFarDistance);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  applyViewStep(offscreenEye);
}

void drawModelScene(const ModelTurn& turn) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glPushMatrix();
  // Each step multiplies the current matrix from the right, so the last step listed is the first
  // to act on the vertices.
  for (const ViewStep& step : modelPlacement(turn)) applyViewStep(step);
  drawModel();
  glPopMatrix();
}

void usePerspective() {
  glViewport(0, 0, appState.windowWidth, appState.windowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(windowFieldOfViewDegrees,
                 windowAspect(appState.windowWidth, appState.windowHeight), windowNearDistance,
                 windowFarDistance);
  // The model-view stack must be current on return: the camera steps and the overlays' first push
  // go to it.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
