// The model's turn over time, the window's aspect and the timed off-screen pass.
#include "frame/frame_view.h"

#include "frame/app_state.h"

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

void timeOffscreenPass(void (*pass)(const ModelTurn& turn)) {
  AppState& state = appState;
  const ModelTurn turn = modelTurnAt(static_cast<float>(state.animationStopwatch.elapsedSeconds()));
  state.renderStopwatch.start();
  pass(turn);
  state.renderStopwatch.stop();
  state.renderToTextureMs = static_cast<float>(state.renderStopwatch.elapsedMilliseconds());
}
