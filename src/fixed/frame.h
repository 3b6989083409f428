// One frame: the off-screen pass into the render texture, then the window pass.
#pragma once

#include "frame/frame_view.h"

// The off-screen view: a size x size viewport, the model's projection, and the eye 6 units
// in front of the model.
void useModelProjection(int size);

// The model turned by `turn`, drawn into the bound target under the off-screen view after
// clearing it to white.
void drawModelScene(const ModelTurn& turn);

// The off-screen pass alone: the model turned by `turn` into the render texture, through
// the multisample framebuffer and a resolve blit when MSAA is on, then its mipmaps.
// Needs framebuffer objects. Leaves the window's framebuffer bound.
void renderToTexture(const ModelTurn& turn);

// The window pass without the swap: the cube under the user's camera and the overlays.
void drawWindowPass();

// The window's viewport and projection, from the stored window size.
void usePerspective();
