// The one process-wide record shared by start-up and every callback.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "timing/stopwatch.h"

// Side of the square off-screen target: the texture and all three renderbuffers.
inline constexpr GLsizei renderTargetSize = 256;

// The sample count asked for the multisample renderbuffers unless --samples says otherwise.
inline constexpr std::int32_t defaultMsaaSamples = 4;

// The off-screen render targets' GL names: the render texture, the multisample
// framebuffer with its colour and depth renderbuffers, and the render texture's framebuffer
// with its depth renderbuffer (frame/render_targets.h makes and releases them). A value:
// start-up makes the program's, which AppState holds under these names, and a second
// context (a core-profile window beside the program's) makes its own.
struct RenderTargets {
  GLuint renderTexture = 0;
  GLuint msaaFramebuffer = 0;
  GLuint msaaColorRenderbuffer = 0;
  GLuint msaaDepthRenderbuffer = 0;
  GLuint textureFramebuffer = 0;
  GLuint textureDepthRenderbuffer = 0;
};

// The program's state, its render targets (appState.renderTexture, ...) included.
struct AppState : RenderTargets {
  std::int32_t windowWidth = 800;
  std::int32_t windowHeight = 600;
  float cameraDistance = 3.0f;
  float cameraAngleX = 45.0f;
  float cameraAngleY = 45.0f;
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  bool mouseLeftDown = false;
  bool mouseRightDown = false;
  std::int32_t drawMode = 0;  // 0 filled, 1 lines, 2 points
  bool msaaEnabled = true;
  std::int32_t msaaSamples = defaultMsaaSamples;
  bool fboSupported = false;
  // The multisample framebuffer was built and is complete; without it MSAA stays off.
  bool msaaAvailable = false;
  // The sample count of the multisample colour renderbuffer, once msaaAvailable.
  std::int32_t msaaGrantedSamples = 0;
  float renderToTextureMs = 0.0f;
  // The frame-rate overlay: frames since its last update, the stopwatch of that span and
  // the text it shows. The stopwatch is never started before its first reading, which
  // therefore measures from the counter's origin and always updates the text.
  std::int32_t fpsFrameCount = 0;
  Stopwatch fpsStopwatch;
  char fpsText[32] = "0.0 FPS";
  // The model's turn held still at turnHeldSeconds (frame/turn_clock.h); while it runs, the
  // animation stopwatch is ahead of it by turnLagSeconds.
  bool turnPaused = false;
  double turnHeldSeconds = 0.0;
  double turnLagSeconds = 0.0;
  // Constructed before main, animation first; never reset.
  Stopwatch animationStopwatch;
  Stopwatch renderStopwatch;
};

extern AppState appState;

// The count the overlay and the space key show: the one granted, or the one asked while
// no complete multisample framebuffer has granted any.
inline std::int32_t shownMsaaSamples(const AppState& state) {
  return state.msaaAvailable ? state.msaaGrantedSamples : state.msaaSamples;
}

// Gives every field but the animation and render stopwatches its start value.
void resetAppState();
