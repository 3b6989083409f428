// The model's turn over time and the window's aspect.
#include "app/frame_view.h"

namespace {
constexpr float degreesPerSecond = 10.0f;
}  // namespace

ModelTurn modelTurnAt(float seconds) {
  // Not reduced modulo 360: GL takes any angle.
  const float angle = seconds * degreesPerSecond;
  return {angle * 0.5f, angle, angle * 0.7f};
}

double windowAspect(int width, int height) {
  return height != 0 ? static_cast<double>(width) / height : 1.0;
}
