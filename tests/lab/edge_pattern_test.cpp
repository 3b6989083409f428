// The edge pattern's geometry: thin triangles inside the image whose long edges run at
// angles spread over the half turn, none along an axis or a diagonal.
#include "lab/edge_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(EdgePatternTest, ItsEdgesSpreadOverEveryAngleAndNoneRunsAlongAnAxisOrADiagonal) {
  const std::vector<PatternPoint> points = edgePatternTriangles();
  ASSERT_EQ(points.size(), 3u * edgePatternTriangleCount);
  const double pi = std::acos(-1.0);
  std::vector<double> angles;  // of every edge, degrees in [0, 180)
  for (std::size_t first = 0; first < points.size(); first += 3) {
    const PatternPoint* p = &points[first];
    // Counter-clockwise, inside the image.
    const double area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    EXPECT_GT(area, 0.0) << first / 3;
    for (int corner = 0; corner < 3; ++corner) {
      EXPECT_LT(std::max(std::abs(p[corner].x), std::abs(p[corner].y)), 1.0f);
      const PatternPoint& a = p[corner];
      const PatternPoint& b = p[(corner + 1) % 3];
      const double degrees = std::atan2(b.y - a.y, b.x - a.x) * 180.0 / pi;
      angles.push_back(std::fmod(degrees + 360.0, 180.0));
    }
  }
  for (double angle : angles) {
    const double fromSpecial = std::abs(std::fmod(angle + 22.5, 45.0) - 22.5);
    EXPECT_GT(fromSpecial, 0.5) << angle;
  }
  // No gap of more than 10 degrees between edge angles, round the half turn.
  std::sort(angles.begin(), angles.end());
  double widestGap = angles.front() + 180.0 - angles.back();
  for (std::size_t i = 1; i < angles.size(); ++i) {
    widestGap = std::max(widestGap, angles[i] - angles[i - 1]);
  }
  EXPECT_LT(widestGap, 10.0);
}

}  // namespace
