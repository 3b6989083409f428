// The state changes behind the keys and drags.
#include "frame/controls.h"

#include <iostream>

#include "frame/app_state.h"
#include "frame/draw_modes.h"

namespace {
constexpr float degreesPerPixel = 1.0f;
constexpr float distancePerPixel = 0.2f;
}  // namespace

void toggleMsaa() {
  AppState& state = appState;
  // Without a complete multisample framebuffer there is nothing to switch to.
  if (state.msaaAvailable) state.msaaEnabled = !state.msaaEnabled;
  printMsaaMode(state.msaaEnabled);
}

void printMsaaMode(bool on) {
  std::cout << "MSAA mode: " << (on ? shownMsaaSamples(appState) : 0) << std::endl;
}

void cycleDrawMode() { appState.drawMode = nextDrawMode(appState.drawMode); }

void pressPointer(PointerButton button, bool down, int x, int y) {
  AppState& state = appState;
  state.mouseX = static_cast<float>(x);
  state.mouseY = static_cast<float>(y);
  if (button == PointerButton::left) {
    state.mouseLeftDown = down;
  } else if (button == PointerButton::right) {
    state.mouseRightDown = down;
  }
}

void dragPointer(int x, int y) {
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
