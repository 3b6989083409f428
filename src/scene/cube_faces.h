// The cube's geometry as data: six faces of four corners, each face the whole texture.
#pragma once

#include <GL/gl.h>

struct CubeCorner {
  GLfloat x, y, z;
  GLfloat s, t;
};

struct CubeFace {
  GLfloat nx, ny, nz;
  CubeCorner corners[4];  // counter-clockwise seen from outside
};

inline constexpr int cubeFaceCount = 6;
// In drawing order: +z, +x, +y, -x, -y, -z.
extern const CubeFace cubeFaces[cubeFaceCount];

// Two triangles per face sharing the diagonal from the first corner to the third.
inline constexpr int cubeVerticesPerFace = 6;
extern const int cubeTriangleCorners[cubeVerticesPerFace];
