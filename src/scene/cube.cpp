// The textured cube: six faces, each the whole render texture, in immediate mode.
#include "scene/cube.h"

#include <GL/gl.h>

#include "app/app_state.h"

namespace {

struct Corner {
  GLfloat x, y, z;
  GLfloat s, t;
};

struct Face {
  GLfloat nx, ny, nz;
  Corner corners[4];  // counter-clockwise seen from outside
};

// s grows to the viewer's right on every face; t points up (+y) on the side faces,
// toward -z on the top face and toward +z on the bottom face.
constexpr Face faces[] = {
    {0, 0, 1, {{1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1}, {-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}}},
    {1, 0, 0, {{1, 1, 1, 0, 1}, {1, -1, 1, 0, 0}, {1, -1, -1, 1, 0}, {1, 1, -1, 1, 1}}},
    {0, 1, 0, {{1, 1, 1, 1, 0}, {1, 1, -1, 1, 1}, {-1, 1, -1, 0, 1}, {-1, 1, 1, 0, 0}}},
    {-1, 0, 0, {{-1, 1, 1, 1, 1}, {-1, 1, -1, 0, 1}, {-1, -1, -1, 0, 0}, {-1, -1, 1, 1, 0}}},
    {0, -1, 0, {{-1, -1, -1, 0, 0}, {1, -1, -1, 1, 0}, {1, -1, 1, 1, 1}, {-1, -1, 1, 0, 1}}},
    {0, 0, -1, {{1, -1, -1, 0, 0}, {-1, -1, -1, 1, 0}, {-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}}},
};

// Two triangles per face sharing the diagonal from the first corner to the third.
constexpr int triangleCorners[] = {0, 1, 2, 2, 3, 0};

}  // namespace

void drawTexturedCube() {
  glBindTexture(GL_TEXTURE_2D, appState.renderTexture);
  // Colour tracking makes ambient and diffuse white: the texture shows in its own
  // colours, shaded by the light (the texture environment stays GL_MODULATE).
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBegin(GL_TRIANGLES);
  for (const Face& face : faces) {
    glNormal3f(face.nx, face.ny, face.nz);
    for (int index : triangleCorners) {
      const Corner& corner = face.corners[index];
      glTexCoord2f(corner.s, corner.t);
      glVertex3f(corner.x, corner.y, corner.z);
    }
  }
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
}
