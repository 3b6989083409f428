// The draw modes that D cycles through, indexed by AppState::drawMode. Wireframe and
// points show hidden edges too, so they draw without depth test and culling.
#pragma once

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
