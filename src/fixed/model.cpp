// Draws the teapot from its generated constant tables, straight from client memory.
#include "fixed/model.h"

#include "scene/lighting.h"
#include "scene/model.h"

void drawModel() {
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, modelShininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, modelSpecular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, modelColour);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, modelColour);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glColor4fv(modelColour);

  // No buffer object is ever bound to GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER in a
  // fixed-function context, so these pointers are read as addresses, not as offsets into a
  // buffer.
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glNormalPointer(GL_FLOAT, 0, modelNormals);
  glVertexPointer(3, GL_FLOAT, 0, modelPositions);
  const GLushort* indices = modelIndices;
  for (std::size_t draw = 0; draw < modelDrawCount; ++draw) {
    glDrawElements(modelDraws[draw].mode, modelDraws[draw].count, GL_UNSIGNED_SHORT, indices);
    indices += modelDraws[draw].count;
  }
  // Off again, as they were: enabled arrays are read by every later glDrawArrays or
  // glDrawElements, whatever it draws (immediate mode, as the cube is drawn, never reads
  // them).
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
}
