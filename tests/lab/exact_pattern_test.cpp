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

// A moved pattern keeps its area (it stays inside the image); a whole pixel's move is the
// same coverage a pixel along, and an eighth of one changes the edges' pixels only.
TEST(ExactPatternTest, AMovedPatternsCoverageMovesWithIt) {
  const std::vector<double> still = exactPatternCoverage(size);
  const std::vector<double> eighth = exactPatternCoverage(size, {0.125, 0.125});
  EXPECT_NEAR(std::accumulate(eighth.begin(), eighth.end(), 0.0), patternArea(), 1e-9);
  const std::vector<double> whole = exactPatternCoverage(size, {1.0, 1.0});
  int changed = 0;
  for (int y = 1; y < size; ++y) {
    for (int x = 1; x < size; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * size + x;
      ASSERT_NEAR(whole[at], still[at - size - 1], 1e-9) << x << ", " << y;
      if (std::abs(eighth[at] - still[at]) > 1e-9) {
        ++changed;
        EXPECT_TRUE(partlyCovered(still[at]) || partlyCovered(eighth[at])) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(changed, 7000);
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

// The pattern as a mode with `samples` would draw it, moved by `offset`: RGB bytes.
std::vector<std::uint8_t> sampledFrame(const std::vector<SampleOffset>& samples,
                                       PatternOffset offset) {
  std::vector<double> coverage = exactPatternCoverage(size, offset);
  if (!samples.empty()) {
    // Point-sample the moved pattern: the samples moved the other way over the still one.
    std::vector<SampleOffset> moved = samples;
    for (SampleOffset& sample : moved) {
      sample.x -= offset.x;
      sample.y -= offset.y;
    }
    coverage = pointSampledCoverage(size, moved);
  }
  std::vector<std::uint8_t> bytes;
  for (const ReferencePixel& pixel : patternImage(coverage, coverage, false)) {
    for (const double channel : pixel.rgb) {
      bytes.push_back(static_cast<std::uint8_t>(std::lround(channel * 255)));
    }
  }
  return bytes;
}

// A pixel half covered, drawn white then black: its error +0.5 then -0.5, deviation 0.5.
// Frames all alike give exactly 0; a moving pattern flickers less the more samples draw it.
TEST(ExactPatternTest, FlickerIsTheTemporalDeviationOfTheErrorOverThePartlyCoveredPixels) {
  TemporalDeviation one;
  one.start(1);
  const std::vector<ReferencePixel> half = patternImage({0.5}, {0.5}, false);
  const std::uint8_t white[] = {255, 255, 255};
  const std::uint8_t black[] = {0, 0, 0};
  one.add(white, 3, half, false);
  EXPECT_EQ(one.mean(), 0.0);  // one frame
  one.add(black, 3, half, false);
  EXPECT_DOUBLE_EQ(one.mean(), 0.5);

  const auto flicker = [](const std::vector<SampleOffset>& samples, bool moving) {
    TemporalDeviation deviation;
    deviation.start(size);
    for (int step = 0; step < 8; ++step) {
      const PatternOffset offset = moving ? PatternOffset{step / 8.0, step / 8.0} : PatternOffset{};
      const std::vector<double> exact = exactPatternCoverage(size, offset);
      deviation.add(sampledFrame(samples, offset).data(), 3, patternImage(exact, exact, false),
                    false);
    }
    return deviation.mean();
  };
  const std::vector<SampleOffset> centre = {SampleOffset{}};
  EXPECT_EQ(flicker(centre, false), 0.0);
  const double off = flicker(centre, true);
  const double grid = flicker(sampleGrid(4), true);
  EXPECT_GT(off, 0.1);
  EXPECT_GT(grid, 0.0);
  EXPECT_LT(grid, off / 4);
  // The exact image, stored in bytes, flickers by its rounding alone.
  EXPECT_LT(flicker({}, true), 0.002);
}

}  // namespace
