// The standard edge pattern the anti-aliasing modes are measured on: black on white, a fan
// of thin triangles about the centre whose long edges run at angles spread over the whole
// turn, none along an axis or a diagonal. In clip coordinates (x and y from -1 to 1), so
// it is the same pattern at any size.
#pragma once

#include <vector>

inline constexpr int edgePatternTriangleCount = 32;

struct PatternPoint {
  float x, y;
};

// Three points a triangle, counter-clockwise.
std::vector<PatternPoint> edgePatternTriangles();
