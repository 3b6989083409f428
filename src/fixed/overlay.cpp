// Bitmap text over the scene, in window coordinates: the MSAA state, the pass time,
// the key hint and the frame rate.
#include "fixed/overlay.h"

#include <GL/freeglut.h>

#include "frame/app_state.h"

namespace {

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
  if (!windowHasArea()) return;
  beginOverlay();
  InfoOverlayText text;
  formatInfoLines(text);
  for (const OverlayLine& line : layOutInfoOverlay(text, lineHeight)) {
    drawText2D(line.text, line.x, line.y, line.colour, overlayFont());
  }
  endOverlay();
}

void drawFpsOverlay() {
  countFrameForRate();

  if (!windowHasArea()) return;
  beginOverlay();
  const OverlayLine line = layOutFrameRate(characterWidth, lineHeight);
  drawText2D(line.text, line.x, line.y, line.colour, overlayFont());
  endOverlay();
}
