// The one frame of every front end: the off-screen pass into the render texture, timed,
// then the window pass, with the renderer in use drawing each of its parts. The front end
// adds what surrounds it (a screenshot, the swap, the page's texts).
#pragma once

#include <GL/gl.h>

#include "frame/app_state.h"
#include "frame/model_turn.h"

// What a renderer draws of a frame.
struct FrameRenderer {
  // The model turned by `turn` into the off-screen target `framebuffer`, which it binds,
  // cleared to white first, under the off-screen view.
  void (*drawModel)(GLuint framebuffer, const ModelTurn& turn);
  // The window pass up to the texts: the window's viewport, cleared, and the textured cube
  // under the user's camera.
  void (*drawCube)();
  // The texts over the scene.
  void (*drawOverlays)();
  // Where set, the whole off-screen pass in place of renderToTexture's: the lab draws its
  // halves in the mode of each.
  void (*renderOffscreen)(const ModelTurn& turn) = nullptr;
};

// The off-screen pass alone: the model turned by `turn` into the render texture of
// `targets`, through their multisample framebuffer and a resolve blit when MSAA is on,
// then its mipmaps. Needs framebuffer objects. Leaves the window's framebuffer bound.
void renderToTexture(const FrameRenderer& renderer, const RenderTargets& targets,
                     const ModelTurn& turn);

// The window pass: the cube, then the texts.
void drawWindowPass(const FrameRenderer& renderer);

// A frame but for what the front end adds: the off-screen pass into the program's render
// targets (appState's) at the animation's current turn, timed into
// appState.renderToTextureMs, then the window pass. The span covers issuing the pass, not
// its completion: nothing waits for the GL here. Without framebuffer objects there is no
// target to draw the model into: only the timing runs, and the texture keeps whatever the
// driver gave it.
void drawFrame(const FrameRenderer& renderer);
