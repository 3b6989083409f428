// The textured cube: six faces, each the whole render texture, in immediate mode.
#include "fixed/cube.h"

#include <GL/gl.h>

#include "frame/app_state.h"
#include "scene/cube_faces.h"
#include "scene/lighting.h"

void drawTexturedCube() {
  glBindTexture(GL_TEXTURE_2D, appState.renderTexture);
  // Colour tracking makes ambient and diffuse white: the texture shows in its own
  // colours, shaded by the light (the texture environment stays GL_MODULATE).
  glColor4fv(cubeColour);
  glBegin(GL_TRIANGLES);
  for (const CubeFace& face : cubeFaces) {
    glNormal3f(face.nx, face.ny, face.nz);
    for (int index : cubeTriangleCorners) {
      const CubeCorner& corner = face.corners[index];
      glTexCoord2f(corner.s, corner.t);
      glVertex3f(corner.x, corner.y, corner.z);
    }
  }
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
}
