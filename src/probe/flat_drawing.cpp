// The state the probe's drawings need, saved and given back with the attribute stack.
#include "probe/flat_drawing.h"

#include <GL/glext.h>

#include "gl/capability.h"

FlatDrawing::FlatDrawing(int width, int height, bool multisample) {
  // Covers the matrix mode but not the matrices themselves, which is why both are pushed
  // separately below.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_DITHER);
  setEnabled(GL_MULTISAMPLE, multisample);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

FlatDrawing::~FlatDrawing() {
  // The attribute pop comes last because it also gives back the caller's matrix mode, which the
  // lines here change. Popped first, that mode would be left at GL_MODELVIEW.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}
