// The teapot: constant tables of positions, normals and 16-bit strip indices,
// generated at build time from the Bezier patches.
#pragma once

#include <GL/gl.h>

#include <cstddef>

struct ModelDraw {
  GLenum mode;    // GL_TRIANGLE_STRIP or GL_TRIANGLES
  GLsizei count;  // indices in this draw; each draw starts where the previous one ended
};

extern const GLfloat modelPositions[];  // x, y, z per vertex
extern const GLfloat modelNormals[];    // unit normal per vertex
extern const GLushort modelIndices[];
extern const ModelDraw modelDraws[];
extern const std::size_t modelVertexCount;
extern const std::size_t modelIndexCount;
extern const std::size_t modelDrawCount;
