// Each triangle has its apex near the centre and its base near the rim: two long edges a
// few degrees apart and a short one across. The turn's offset keeps every edge off the
// axes and diagonals, where a sample grid would meet it in a special way.
#include "lab/edge_pattern.h"

#include <cmath>

namespace {

constexpr double innerRadius = 0.16;
constexpr double outerRadius = 0.92;
constexpr double halfWidthDegrees = 2.2;  // of a triangle, seen from the centre
constexpr double offsetTurns = 0.37;      // of one step between triangles

}  // namespace

std::vector<PatternPoint> edgePatternTriangles() {
  const double pi = std::acos(-1.0);
  const double halfWidth = halfWidthDegrees * pi / 180.0;
  const auto point = [](double radius, double angle) {
    return PatternPoint{static_cast<float>(radius * std::cos(angle)),
                        static_cast<float>(radius * std::sin(angle))};
  };
  std::vector<PatternPoint> points;
  points.reserve(3 * edgePatternTriangleCount);
  for (int index = 0; index < edgePatternTriangleCount; ++index) {
    const double angle = 2.0 * pi * (index + offsetTurns) / edgePatternTriangleCount;
    points.push_back(point(innerRadius, angle));
    points.push_back(point(outerRadius, angle - halfWidth));
    points.push_back(point(outerRadius, angle + halfWidth));
  }
  return points;
}
