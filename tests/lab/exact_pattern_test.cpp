// The edge pattern's exact coverage and its point-sampled images, on the CPU: the areas
// against the triangles' own, the sample grids against the area they converge to, and the
// images each colour space makes of a coverage.
#include "lab/exact_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "lab/edge_pattern.h"

namespace {

constexpr int size = 256;

// The triangles' area in pixels by the cross product of two sides, summed.
double patternArea() {
  const std::vector<PatternPoint> points = edgePatternTriangles();
  double total = 0.0;
  const double half = size / 2.0;
  for (std::size_t index = 0; index < points.size(); index += 3) {
    const auto x = [&](std::size_t corner) { return (points[index + corner].x + 1.0) * half; };
    const auto y = [&](std::size_t corner) { return (points[index + corner].y + 1.0) * half; };
    total += ((x(1) - x(0)) * (y(2) - y(0)) - (x(2) - x(0)) * (y(1) - y(0))) / 2.0;
  }
  return total;
}

TEST(ExactPatternTest, ThePixelsAreasAddUpToTheTrianglesAndPartlyCoveredOnesAreCounted) {
  const std::vector<double> coverage = exactPatternCoverage(size);
  ASSERT_EQ(coverage.size(), static_cast<std::size_t>(size * size));
  EXPECT_NEAR(std::accumulate(coverage.begin(), coverage.end(), 0.0), patternArea(), 1e-9);
  int partly = 0;
  for (const double area : coverage) {
    ASSERT_GE(area, 0.0);
    ASSERT_LE(area, 1.0);
    partly += partlyCovered(area) ? 1 : 0;
  }
  EXPECT_EQ(partly, 8040);
  // The pattern's centre is empty: its triangles start a sixth of the way out.
  EXPECT_EQ(coverage[(size / 2) * size + size / 2], 0.0);
}

TEST(ExactPatternTest, FinerSampleGridsComeNearerTheExactCoverage) {
  const std::vector<double> exact = exactPatternCoverage(size);
  const auto rms = [&](int k) {
    const std::vector<double> sampled = pointSampledCoverage(size, sampleGrid(k));
    double sum = 0.0;
    int count = 0;
    for (std::size_t index = 0; index < exact.size(); ++index) {
      if (!partlyCovered(exact[index])) continue;
      sum += (sampled[index] - exact[index]) * (sampled[index] - exact[index]);
      ++count;
    }
    return std::sqrt(sum / count);
  };
  const double one = rms(1);
  const double four = rms(4);
  const double sixteen = rms(16);
  EXPECT_GT(one, 0.2);
  EXPECT_LT(four, one / 4);
  EXPECT_LT(sixteen, 0.005);
  EXPECT_EQ(sampleGrid(2).size(), 4u);
  EXPECT_DOUBLE_EQ(sampleGrid(2)[1].x, 0.75);
  EXPECT_DOUBLE_EQ(sampleGrid(2)[1].y, 0.25);
}

// A half-covered pixel is 0.5 in gamma and 0.5 decoded in linear light (188 stored).
TEST(ExactPatternTest, ACoverageIsTheWhiteShareInGammaAndEncodedFromLinearLight) {
  const std::vector<double> coverage = {0.0, 0.5, 1.0, 0.25};
  const std::vector<double> exact = {0.0, 0.5, 1.0, 0.3};
  const std::vector<ReferencePixel> gamma = patternImage(coverage, exact, false);
  const std::vector<ReferencePixel> linear = patternImage(coverage, exact, true);
  EXPECT_DOUBLE_EQ(gamma[1].rgb[0], 0.5);
  EXPECT_EQ(std::lround(linear[1].rgb[1] * 255), 188);
  for (const auto* image : {&gamma, &linear}) {
    EXPECT_DOUBLE_EQ((*image)[0].rgb[2], 1.0);
    EXPECT_DOUBLE_EQ((*image)[2].rgb[2], 0.0);
    EXPECT_FALSE((*image)[0].mixed);
    EXPECT_TRUE((*image)[1].mixed);
    EXPECT_FALSE((*image)[2].mixed);
    EXPECT_TRUE((*image)[3].mixed);  // as the exact coverage says
  }
  // Two pixels of four a step off are within; two steps are not.
  const std::uint8_t pixels[] = {255, 255, 254, 129, 128, 128, 0, 0, 0, 191, 191, 194};
  const PredictionMismatch mismatch = predictionMismatch(pixels, 3, gamma, 2);
  EXPECT_EQ(mismatch.pixelsOff, 1);
  EXPECT_EQ(mismatch.largestSteps, 3);
}

}  // namespace
