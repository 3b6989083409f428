// Bitmap text over the scene, in window coordinates: the MSAA state, the pass time,
// the key hint and the frame rate.
#include "fixed/overlay.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>

#include "frame/app_state.h"

namespace {

constexpr float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float yellow[] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr int characterWidth = 8;
constexpr int lineHeight = 13;

// The font of every text drawn over the scene.
void* overlayFont() { return GLUT_BITMAP_8_BY_13; }

// A window with no area (minimised, or resized to a zero side) has no room for text,
// and an empty orthographic volume would be a GL error.
bool windowHasArea() { return appState.windowWidth > 0 && appState.windowHeight > 0; }

// Window coordinates for both matrix stacks; the depth test stays as the frame left it.
void beginOverlay() {
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluOrtho2D(0, appState.windowWidth, 0, appState.windowHeight);
}

void endOverlay() {
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

}  // namespace

void drawText2D(const char* text, int x, int y, const float* color, void* font) {
  glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  // The colour goes first: glRasterPos latches the current colour as the text's colour.
  glColor4fv(color);
  glRasterPos2i(x, y);
  for (const char* character = text; *character != '\0'; ++character) {
    glutBitmapCharacter(font, static_cast<unsigned char>(*character));
  }
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  // GL_TEXTURE_2D is in neither attribute group, so it stays enabled.
  glPopAttrib();
}

void drawInfoOverlay() {
  const AppState& state = appState;
  if (!windowHasArea()) return;
  beginOverlay();

  char line[64];
  formatMsaaLine(line, sizeof line, shownMsaaSamples(state), state.msaaEnabled);
  drawText2D(line, 1, state.windowHeight - lineHeight, white, overlayFont());

  formatRenderTimeLine(line, sizeof line, state.renderToTextureMs);
  drawText2D(line, 1, state.windowHeight - 2 * lineHeight, white, overlayFont());

  drawText2D(keyHint, 1, 1, white, overlayFont());

  endOverlay();
}

void drawFpsOverlay() {
  const AppState& state = appState;
  countFrameForRate();

  if (!windowHasArea()) return;
  beginOverlay();

  // Right-aligned, one empty cell short of the right edge.
  const int length = static_cast<int>(std::strlen(state.fpsText));
  drawText2D(state.fpsText, appState.windowWidth - characterWidth * (length + 1),
             appState.windowHeight - lineHeight, yellow, overlayFont());

  endOverlay();
}
