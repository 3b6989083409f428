// Drawing in flat colours into a framebuffer of the probe's own, in its pixels: no
// lighting, texturing, depth test, culling, blending or dithering, so that what is drawn
// lands in exactly its colour and exactly where its coordinates say.
#pragma once

#include <GL/gl.h>

// While one exists: those switched off, polygons filled, the viewport and an orthographic
// projection of width x height pixels with the origin at the bottom left, and the
// multisample switch as asked. Its end gives back every state and both matrices as they
// were.
class FlatDrawing {
 public:
  FlatDrawing(int width, int height, bool multisample);
  ~FlatDrawing();
  FlatDrawing(const FlatDrawing&) = delete;
  FlatDrawing& operator=(const FlatDrawing&) = delete;
};
