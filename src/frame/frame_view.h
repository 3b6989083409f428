// What both renderers draw each frame, as numbers: the model's turn and placement, the
// two projections and the draw modes (the target's size is in app_state.h), and the
// timing of the off-screen pass. Includes no GL, so every front end can share it.
#pragma once

// The off-screen view of the model.
inline constexpr double modelFieldOfViewDegrees = 60.0;
inline constexpr double modelNearDistance = 1.0;
inline constexpr double modelFarDistance = 100.0;
inline constexpr float modelDistance = 6.0f;
// Half the model's height: the model turns about the middle of its vertical extent.
inline constexpr float modelCentreHeight = 1.575f;

// The window's view of the cube.
inline constexpr double windowFieldOfViewDegrees = 60.0;
inline constexpr double windowNearDistance = 1.0;
inline constexpr double windowFarDistance = 1000.0;

// The degrees the model has turned about each axis after the given seconds.
struct ModelTurn {
  float x, y, z;
};
ModelTurn modelTurnAt(float seconds);

// Runs the off-screen pass at the animation's current turn and times it into
// appState.renderToTextureMs. The span covers issuing the pass, not its completion:
// nothing waits for the GL here.
void timeOffscreenPass(void (*pass)(const ModelTurn& turn));

// The window projection's aspect; a zero height leaves an empty viewport, where any
// finite aspect serves.
double windowAspect(int width, int height);

// The draw modes that D cycles through, indexed by AppState::drawMode. Wireframe and
// points show hidden edges too, so they draw without depth test and culling.
// What a renderer without polygon modes draws for each: the triangles, every edge of
// every triangle (strip diagonals included), or every vertex.
enum class DrawnAs { triangles, edges, vertices };
struct DrawModeInfo {
  const char* name;
  DrawnAs drawnAs;
  bool depthTestAndCulling;
};
inline constexpr DrawModeInfo drawModes[] = {
    {"filled", DrawnAs::triangles, true},
    {"wireframe", DrawnAs::edges, false},
    {"points", DrawnAs::vertices, false},
};
inline constexpr int drawModeCount = sizeof drawModes / sizeof drawModes[0];
inline constexpr int nextDrawMode(int mode) { return (mode + 1) % drawModeCount; }
