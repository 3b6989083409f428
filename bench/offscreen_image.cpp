// Reading the render texture back after the program's own off-screen pass.
#include "offscreen_image.h"

#include <GL/gl.h>

#include "frame/app_state.h"

namespace bench {

RgbImage renderOffscreenImage(const ModelTurn& turn, bool msaaEnabled) {
  AppState& state = appState;
  const bool previous = state.msaaEnabled;
  state.msaaEnabled = msaaEnabled;
  renderToTexture(fixedFunctionRenderer, appState, turn);
  state.msaaEnabled = previous;

  RgbImage image;
  glBindTexture(GL_TEXTURE_2D, state.renderTexture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
  // Widened before multiplying, so the byte count is not computed in int.
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  // Rows must be packed without padding, as at() expects: under GL's default alignment of 4, a
  // 5-pixel row of 15 bytes would take 16 and run past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return image;
}

}  // namespace bench
