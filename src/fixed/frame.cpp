// The frame: the turning model into the render texture (through the multisample
// framebuffer and a resolve when MSAA is on), then the textured cube, the texts and the swap.
#include "fixed/frame.h"

#include <GL/freeglut.h>

#include "fixed/cube.h"
#include "fixed/model.h"
#include "fixed/overlay.h"
#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/extension_entry_points.h"

void useModelProjection(int size) {
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(modelFieldOfViewDegrees, 1.0, modelNearDistance, modelFarDistance);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -modelDistance);
}

void drawModelScene(const ModelTurn& turn) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Moved down first, then turned: the model turns about the middle of its height.
  glPushMatrix();
  glRotatef(turn.x, 1, 0, 0);
  glRotatef(turn.y, 0, 1, 0);
  glRotatef(turn.z, 0, 0, 1);
  glTranslatef(0, -modelCentreHeight, 0);
  drawModel();
  glPopMatrix();
}

void renderToTexture(const ModelTurn& turn) {
  const AppState& state = appState;
  const ExtensionEntryPoints& fbo = extensionEntryPoints;

  useModelProjection(renderTargetSize);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER,
                        state.msaaEnabled ? state.msaaFramebuffer : state.textureFramebuffer);
  drawModelScene(turn);

  finishRenderToTexture();
}

void drawWindowPass() {
  const AppState& state = appState;
  usePerspective();
  glTranslatef(0, 0, -state.cameraDistance);
  glRotatef(state.cameraAngleX, 1, 0, 0);
  glRotatef(state.cameraAngleY, 0, 1, 0);

  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  glPushMatrix();
  drawTexturedCube();
  glPopMatrix();

  drawInfoOverlay();
  drawFpsOverlay();
}

void usePerspective() {
  glViewport(0, 0, appState.windowWidth, appState.windowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(windowFieldOfViewDegrees,
                 windowAspect(appState.windowWidth, appState.windowHeight), windowNearDistance,
                 windowFarDistance);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
