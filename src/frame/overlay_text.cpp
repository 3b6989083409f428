// Formatting the MSAA line, the pass time and the frame rate.
#include "frame/overlay_text.h"

#include <cstdio>

#include "frame/app_state.h"

void formatMsaaLine(char* text, std::size_t size, int samples, bool enabled) {
  // The sample count stays shown while MSAA is off.
  std::snprintf(text, size, "MSAA: %d%s", samples, enabled ? "" : " (off)");
}

void formatRenderTimeLine(char* text, std::size_t size, float milliseconds) {
  std::snprintf(text, size, "Render-To-Texture Time: %.3f ms", static_cast<double>(milliseconds));
}

void formatFrameRate(char* text, std::size_t size, int frames, double seconds) {
  std::snprintf(text, size, "%.1f FPS", frames / seconds);
}

bool countFrameForRate() {
  AppState& state = appState;
  ++state.fpsFrameCount;
  const double seconds = state.fpsStopwatch.elapsedSeconds();
  if (seconds < 1.0) return false;
  formatFrameRate(state.fpsText, sizeof state.fpsText, state.fpsFrameCount, seconds);
  state.fpsFrameCount = 0;
  state.fpsStopwatch.start();
  return true;
}
