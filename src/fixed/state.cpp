// The fixed GL state, the render texture with mipmaps rebuilt on upload, and the draw modes.
#include "fixed/state.h"

#include <GL/gl.h>

#include "frame/draw_modes.h"
#include "frame/render_targets.h"
#include "gl/capability.h"
#include "scene/lighting.h"

namespace {

// The fixed-function polygon mode of each draw mode, in the order of the shared table.
constexpr GLenum polygonModes[] = {GL_FILL, GL_LINE, GL_POINT};
static_assert(sizeof polygonModes / sizeof polygonModes[0] == drawModeCount);

}  // namespace

void setUpGlState() {
  glShadeModel(GL_SMOOTH);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glEnable(GL_MULTISAMPLE);

  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);

  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);

  setUpLight();
}

void setUpLight() {
  // Set while the model-view matrix is the identity and never again: the direction stays
  // fixed in eye space.
  glLightfv(GL_LIGHT0, GL_AMBIENT, light0.ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, light0.diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, light0.specular);
  glLightfv(GL_LIGHT0, GL_POSITION, light0.position);
  glEnable(GL_LIGHT0);
}

void createRenderTexture() { makeRenderTexture(appState, /*generateMipmapsOnUpload=*/true); }

void applyDrawMode(int mode) {
  glPolygonMode(GL_FRONT_AND_BACK, polygonModes[mode]);
  setEnabled(GL_DEPTH_TEST, drawModes[mode].depthTestAndCulling);
  setEnabled(GL_CULL_FACE, drawModes[mode].depthTestAndCulling);
}
