// The edge pattern's metric on small images made for it: an 8 x 8 reference with a black
// left part, a white right part and one column between them half covered.
#include "lab/edge_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int size = 8;
constexpr int edgeColumn = 3;  // black left of it, white right of it

ReferencePixel grey(double value) {
  ReferencePixel pixel;
  for (double& channel : pixel.rgb) channel = value;
  return pixel;
}

std::vector<ReferencePixel> halfColumnReference() {
  std::vector<ReferencePixel> reference;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      reference.push_back(grey(x < edgeColumn ? 0.0 : x == edgeColumn ? 0.5 : 1.0));
      reference.back().mixed = x == edgeColumn;
    }
  }
  return reference;
}

// RGB, three bytes a pixel: black left of `edge`, `edgeValue` in it, white right of it.
std::vector<std::uint8_t> image(int edge, std::uint8_t edgeValue) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint8_t value = x < edge ? 0 : x == edge ? edgeValue : 255;
      pixels.insert(pixels.end(), {value, value, value});
    }
  }
  return pixels;
}

PatternError measure(const std::vector<std::uint8_t>& pixels) {
  return patternError(pixels.data(), 3, halfColumnReference(), size);
}

TEST(EdgeMetricsTest, AHalfCoveredColumnGivesTheKnownErrors) {
  struct Case {
    const char* name;
    std::uint8_t edgeValue;
    double rms;
  };
  const Case cases[] = {
      {"left white, as without anti-aliasing", 255, 0.5},
      {"made black", 0, 0.5},
      {"grey, as the nearest step", 128, 128 / 255.0 - 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PatternError error = measure(image(edgeColumn, c.edgeValue));
    EXPECT_EQ(error.partialPixels, size);
    EXPECT_NEAR(error.partialRms, c.rms, 1e-12);
    EXPECT_EQ(error.solidLargestSteps, 0);
    // Only the column errs: its squared error over the whole image.
    EXPECT_NEAR(error.psnrDb, 10 * std::log10(size / (c.rms * c.rms)), 1e-9);
  }
}

TEST(EdgeMetricsTest, AnEdgeOnePixelOffIsCaughtOnTheSolidPixels) {
  for (int edge : {edgeColumn - 1, edgeColumn + 1}) {
    SCOPED_TRACE(edge);
    const PatternError error = measure(image(edge, 128));
    // The grey column lands on a solid one, half the range off (128 steps from black,
    // 127 from white), and the half-covered column gets black or white.
    EXPECT_EQ(error.solidLargestSteps, edge < edgeColumn ? 128 : 127);
    EXPECT_NEAR(error.partialRms, 0.5, 1e-12);
  }
}

TEST(EdgeMetricsTest, SolidPixelsMayBeOffByOneStepAndTheErrorSaysByHowMuch) {
  std::vector<std::uint8_t> exact = image(edgeColumn, 128);
  exact[(5 * size + 6) * 3 + 1] = 254;  // a white pixel's green one step off
  EXPECT_EQ(measure(exact).solidLargestSteps, 1);
  exact[(2 * size + 0) * 3 + 2] = 3;  // a black pixel's blue three steps off
  EXPECT_EQ(measure(exact).solidLargestSteps, 3);
}

TEST(EdgeMetricsTest, AnImageThatIsTheReferenceHasInfinitePsnrAndNoError) {
  std::vector<ReferencePixel> reference(size * size, grey(1.0));
  reference[10] = grey(0.0);
  std::vector<std::uint8_t> pixels(size * size * 3, 255);
  pixels[30] = pixels[31] = pixels[32] = 0;
  const PatternError error = patternError(pixels.data(), 3, reference, size);
  EXPECT_EQ(error.partialPixels, 0);
  EXPECT_EQ(error.partialRms, 0.0);
  EXPECT_TRUE(std::isinf(error.psnrDb));
}

// Partly covered means what it means for the scene's error: the reference's block held
// both background and pattern, whatever its average.
TEST(EdgeMetricsTest, OnlyTheReferencesMixedPixelsArePartlyCovered) {
  std::vector<ReferencePixel> reference = halfColumnReference();
  reference[0] = grey(1.0 / 256);  // not mixed: a solid pixel, one step off in the image
  reference[1] = grey(1.0);
  reference[1].mixed = true;
  const PatternError error = measure(image(edgeColumn, 128));
  const PatternError marked = patternError(image(edgeColumn, 128).data(), 3, reference, size);
  EXPECT_EQ(marked.partialPixels, error.partialPixels + 1);
  EXPECT_EQ(marked.solidLargestSteps, 1);
  EXPECT_NEAR(marked.partialRms, edgeError(image(edgeColumn, 128).data(), 3, reference, size),
              1e-15);
}

// In linear light the half-covered column's reference is 0.5 decoded, stored as 188: the
// error is of decoded values, so 188 is right and gamma's 128 is as far off as a fifth of
// the range.
TEST(EdgeMetricsTest, InLinearLightTheErrorIsOfDecodedValues) {
  std::vector<ReferencePixel> reference = halfColumnReference();
  for (ReferencePixel& pixel : reference) {
    if (!pixel.mixed) continue;
    pixel = grey(0.7353569830524495);
    pixel.mixed = true;
  }
  const auto linearError = [&](std::uint8_t edgeValue) {
    return patternError(image(edgeColumn, edgeValue).data(), 3, reference, size, true);
  };
  EXPECT_LT(linearError(188).partialRms, 0.004);  // within half a step there, decoded
  EXPECT_NEAR(linearError(128).partialRms, 0.5 - 0.21586050011389926, 1e-6);
  EXPECT_EQ(linearError(128).solidLargestSteps, 0);
  // Black and white decode to themselves.
  EXPECT_NEAR(linearError(255).partialRms, 0.5, 1e-9);
}

TEST(EdgeMetricsTest, TheBoundFallsBySixTenthsADoubling) {
  struct Case {
    int samples;
    double bound;
  };
  for (const Case& c : {Case{1, 0.333}, Case{2, 0.1998}, Case{4, 0.11988}, Case{8, 0.071928},
                        Case{16, 0.0431568}, Case{9, 0.333 * std::pow(0.6, std::log2(9.0))}}) {
    EXPECT_NEAR(edgeErrorBound(c.samples), c.bound, 1e-9) << c.samples;
  }
}

}  // namespace
