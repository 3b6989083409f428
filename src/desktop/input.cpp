// Keys, mouse buttons and drags, window reshapes and the idle callback.
#include "desktop/input.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "fixed/renderer.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "frame/controls.h"

namespace {

constexpr unsigned char escapeKey = 27;
constexpr unsigned char spaceKey = 32;

}  // namespace

void onKey(unsigned char key, int /*x*/, int /*y*/) { handleKey(key, applyDrawMode); }

void handleKey(unsigned char key, void (*applyMode)(int mode)) {
  switch (key) {
    case escapeKey:
      std::exit(0);
    // onKeyCore handles space itself before it falls back to handleKey, so this toggle is reached
    // through onKey.
    case spaceKey:
      toggleMsaa();
      break;
    case 'd':
    case 'D':
      cycleDrawMode();
      // Comes after the cycle, so the callback gets the new mode, not the one just left.
      if (applyMode != nullptr) applyMode(appState.drawMode);
      break;
    default:
      break;
  }
}

void onMouseButton(int button, int buttonState, int x, int y) {
  const PointerButton pointerButton = button == GLUT_LEFT_BUTTON    ? PointerButton::left
                                      : button == GLUT_RIGHT_BUTTON ? PointerButton::right
                                                                    : PointerButton::other;
  // Releases arrive here too, passed on as false.
  pressPointer(pointerButton, buttonState == GLUT_DOWN, x, y);
}

void onMouseDrag(int x, int y) { dragPointer(x, y); }

void onReshape(int width, int height) {
  // writeWindowImage sizes its buffer and its read from these two, so they must follow each
  // resize.
  appState.windowWidth = width;
  appState.windowHeight = height;
  usePerspective();
}

// Keeps frames coming without input; the screenshot countdown needs this, as it advances once per
// frame drawn.
void onIdle() { glutPostRedisplay(); }
