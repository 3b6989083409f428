// The frame's order of things, the same for every renderer and front end.
#include "frame/frame.h"

#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "frame/turn_clock.h"

void renderToTexture(const FrameRenderer& renderer, const RenderTargets& targets,
                     const ModelTurn& turn) {
  // The MSAA flag is the program's even when the targets are another context's, so that set needs
  // the chosen framebuffer too: name 0 would bind the window's.
  renderer.drawModel(appState.msaaEnabled ? targets.msaaFramebuffer : targets.textureFramebuffer,
                     turn);
  finishRenderToTexture(targets);
}

void drawWindowPass(const FrameRenderer& renderer) {
  renderer.drawCube();
  renderer.drawOverlays();
}

void drawFrame(const FrameRenderer& renderer) {
  AppState& state = appState;
  // Taken before the stopwatch starts, so working out the turn is not in the measured span.
  const ModelTurn turn = modelTurnAt(static_cast<float>(turnSeconds()));
  state.renderStopwatch.start();
  if (state.fboSupported) {
    if (renderer.renderOffscreen != nullptr) {
      renderer.renderOffscreen(turn);
    } else {
      // AppState derives from RenderTargets, so the state itself serves as the program's targets.
      renderToTexture(renderer, state, turn);
    }
  }
  state.renderStopwatch.stop();
  state.renderToTextureMs = static_cast<float>(state.renderStopwatch.elapsedMilliseconds());

  drawWindowPass(renderer);
}
