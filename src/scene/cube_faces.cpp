// The corners, normals and texture coordinates of the cube's six faces.
#include "scene/cube_faces.h"

// s grows to the viewer's right on every face; t points up (+y) on the side faces,
// toward -z on the top face and toward +z on the bottom face.
const CubeFace cubeFaces[cubeFaceCount] = {
    {0, 0, 1, {{1, 1, 1, 1, 1}, {-1, 1, 1, 0, 1}, {-1, -1, 1, 0, 0}, {1, -1, 1, 1, 0}}},
    {1, 0, 0, {{1, 1, 1, 0, 1}, {1, -1, 1, 0, 0}, {1, -1, -1, 1, 0}, {1, 1, -1, 1, 1}}},
    {0, 1, 0, {{1, 1, 1, 1, 0}, {1, 1, -1, 1, 1}, {-1, 1, -1, 0, 1}, {-1, 1, 1, 0, 0}}},
    {-1, 0, 0, {{-1, 1, 1, 1, 1}, {-1, 1, -1, 0, 1}, {-1, -1, -1, 0, 0}, {-1, -1, 1, 1, 0}}},
    {0, -1, 0, {{-1, -1, -1, 0, 0}, {1, -1, -1, 1, 0}, {1, -1, 1, 1, 1}, {-1, -1, 1, 0, 1}}},
    {0, 0, -1, {{1, -1, -1, 0, 0}, {-1, -1, -1, 1, 0}, {-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}}},
};

const int cubeTriangleCorners[cubeVerticesPerFace] = {0, 1, 2, 2, 3, 0};
