// Keys, mouse buttons and drags, window reshapes and the idle callback.
#include "app/input.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <iostream>

#include "app/app_state.h"
#include "app/frame.h"

namespace {

constexpr unsigned char escapeKey = 27;
constexpr unsigned char spaceKey = 32;
constexpr float degreesPerPixel = 1.0f;
constexpr float distancePerPixel = 0.2f;

// The fixed-function polygon mode of each draw mode, in the order of the shared table.
constexpr GLenum polygonModes[] = {GL_FILL, GL_LINE, GL_POINT};
static_assert(sizeof polygonModes / sizeof polygonModes[0] == drawModeCount);

void setEnabled(GLenum capability, bool enabled) {
  if (enabled) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

void applyDrawMode(int mode) {
  glPolygonMode(GL_FRONT_AND_BACK, polygonModes[mode]);
  setEnabled(GL_DEPTH_TEST, drawModes[mode].depthTestAndCulling);
  setEnabled(GL_CULL_FACE, drawModes[mode].depthTestAndCulling);
}

}  // namespace

void onKey(unsigned char key, int /*x*/, int /*y*/) {
  AppState& state = appState;
  switch (key) {
    case escapeKey:
      std::exit(0);
    case spaceKey:
      // Without a complete multisample framebuffer there is nothing to switch to.
      if (state.msaaAvailable) state.msaaEnabled = !state.msaaEnabled;
      std::cout << "MSAA mode: " << (state.msaaEnabled ? shownMsaaSamples(state) : 0) << std::endl;
      break;
    case 'd':
    case 'D':
      state.drawMode = nextDrawMode(state.drawMode);
      applyDrawMode(state.drawMode);
      break;
    default:
      break;
  }
}

void onMouseButton(int button, int buttonState, int x, int y) {
  AppState& state = appState;
  state.mouseX = static_cast<float>(x);
  state.mouseY = static_cast<float>(y);
  const bool down = buttonState == GLUT_DOWN;
  if (button == GLUT_LEFT_BUTTON) {
    state.mouseLeftDown = down;
  } else if (button == GLUT_RIGHT_BUTTON) {
    state.mouseRightDown = down;
  }
}

void onMouseDrag(int x, int y) {
  AppState& state = appState;
  const auto pointerX = static_cast<float>(x);
  const auto pointerY = static_cast<float>(y);
  if (state.mouseLeftDown) {
    state.cameraAngleY += (pointerX - state.mouseX) * degreesPerPixel;
    state.cameraAngleX += (pointerY - state.mouseY) * degreesPerPixel;
    state.mouseX = pointerX;
    state.mouseY = pointerY;
  }
  // With both buttons held the turn above has already taken up the vertical movement,
  // so the distance does not change.
  if (state.mouseRightDown) {
    state.cameraDistance -= (pointerY - state.mouseY) * distancePerPixel;
    state.mouseY = pointerY;
  }
}

void onReshape(int width, int height) {
  appState.windowWidth = width;
  appState.windowHeight = height;
  usePerspective();
}

void onIdle() { glutPostRedisplay(); }
