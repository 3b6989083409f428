// Formatting the MSAA line, the pass time and the frame rate.
#include "frame/overlay_text.h"

#include <cstdio>
#include <cstring>

#include "frame/app_state.h"

namespace {
// Static storage, because each OverlayLine keeps only a pointer to its colour after the layout
// function has returned.
constexpr float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float yellow[] = {1.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

void formatMsaaLine(char* text, std::size_t size, int samples, bool enabled) {
  // The sample count stays shown while MSAA is off.
  std::snprintf(text, size, "MSAA: %d%s", samples, enabled ? "" : " (off)");
}

void formatRenderTimeLine(char* text, std::size_t size, float milliseconds) {
  std::snprintf(text, size, "Render-To-Texture Time: %.3f ms", static_cast<double>(milliseconds));
}

void formatBothHalvesTimeLine(char* text, std::size_t size, float milliseconds) {
  std::snprintf(text, size, "Render-To-Texture Time (A + B): %.3f ms",
                static_cast<double>(milliseconds));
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
  // Count and stopwatch restart together, so the next rate covers just the frames and time after
  // this one.
  state.fpsFrameCount = 0;
  state.fpsStopwatch.start();
  return true;
}

void formatInfoLines(InfoOverlayText& text) {
  const AppState& state = appState;
  formatMsaaLine(text.msaa, sizeof text.msaa, shownMsaaSamples(state), state.msaaEnabled);
  formatRenderTimeLine(text.renderTime, sizeof text.renderTime, state.renderToTextureMs);
}

// The first two lines point into the caller's text, which must outlive them. Heights count up from
// the bottom: a window 600 high with lineHeight 13 puts the baselines at 587, 574 and 1.
std::array<OverlayLine, 3> layOutInfoOverlay(const InfoOverlayText& text, int lineHeight) {
  const AppState& state = appState;
  return {{{text.msaa, 1, state.windowHeight - lineHeight, white},
           {text.renderTime, 1, state.windowHeight - 2 * lineHeight, white},
           {keyHint, 1, 1, white}}};
}

OverlayLine layOutFrameRate(int characterWidth, int lineHeight) {
  const AppState& state = appState;
  // Right-aligned, one empty cell short of the right edge.
  const int length = static_cast<int>(std::strlen(state.fpsText));
  // "0.0 FPS" has 7 characters, so at 8 pixels each in a window 800 wide it starts at 800 - 8 * 8
  // = 736 and ends at 792. The line points at fpsText itself, so a later update changes its text
  // but not its x.
  return {state.fpsText, state.windowWidth - characterWidth * (length + 1),
          state.windowHeight - lineHeight, yellow};
}
