// SSIM and FLIP on small images whose answers follow from the definitions: flat fields,
// columns of black and white, a step edge moved by one pixel.
#include "lab/image_quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Colour = std::array<double, 3>;

RgbImage image(int width, int height, const std::function<Colour(int x, int y)>& colourAt) {
  RgbImage result;
  result.width = width;
  result.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour colour = colourAt(x, y);
      result.rgb.insert(result.rgb.end(), colour.begin(), colour.end());
    }
  }
  return result;
}

RgbImage flat(Colour colour, int size = 24) {
  return image(size, size, [&](int, int) { return colour; });
}

Colour grey(double value) { return {value, value, value}; }

constexpr int edgeWidth = 64;
constexpr int edgeHeight = 16;

// `dark` left of column `edge`, `light` from it on.
RgbImage stepEdge(int edge, double dark, double light) {
  return image(edgeWidth, edgeHeight, [=](int x, int) { return grey(x < edge ? dark : light); });
}

RgbImage noise(unsigned seed, int size = 48) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  return image(size, size, [&](int, int) {
    return Colour{unit(generator), unit(generator), unit(generator)};
  });
}

RgbImage negative(const RgbImage& picture) {
  RgbImage result = picture;
  for (double& value : result.rgb) value = 1.0 - value;
  return result;
}

const double pixelsPerDegree = flipPixelsPerDegree();

TEST(ImageQualityTest, PixelsPerDegreeOfTheDefaultViewing) {
  // 0.7 m from a 0.7 m wide monitor: one metre of screen a metre away, 3840 pixels in it.
  EXPECT_NEAR(pixelsPerDegree, 3840.0 * std::acos(-1.0) / 180.0, 1e-9);
  EXPECT_NEAR(flipPixelsPerDegree(1.4, 0.7, 1920.0), pixelsPerDegree, 1e-9);
}

TEST(ImageQualityTest, BytesReadBackBecomeRgbInZeroToOne) {
  // RGBA as glReadPixels gives it: the alpha byte is skipped.
  const std::uint8_t pixels[] = {0, 51, 255, 7, 255, 102, 0, 9};
  const RgbImage picture = rgbImageFromBytes(pixels, 4, 2, 1);
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 1);
  EXPECT_EQ(picture.rgb, (std::vector<double>{0.0, 0.2, 1.0, 1.0, 0.4, 0.0}));
}

TEST(ImageQualityTest, IdenticalImagesGiveSsimOneAndFlipZero) {
  for (const RgbImage& picture : {noise(1), stepEdge(20, 0.1, 0.8), flat({0.2, 0.5, 0.9})}) {
    EXPECT_DOUBLE_EQ(meanSsim(picture, picture), 1.0);
    const std::vector<float> map = flipErrorMap(picture, picture, pixelsPerDegree);
    EXPECT_EQ(*std::max_element(map.begin(), map.end()), 0.0f);
    EXPECT_EQ(meanFlip(picture, picture, pixelsPerDegree), 0.0);
  }
}

TEST(ImageQualityTest, SsimAgainstTheNegativeIsWhatTheDefinitionGives) {
  constexpr double c1 = 0.01 * 0.01;
  constexpr double c2 = 0.03 * 0.03;
  // Black against white: no variance, so only the means' term is left, C1 / (1 + C1).
  EXPECT_NEAR(meanSsim(flat(grey(0.0)), flat(grey(1.0))), c1 / (1.0 + c1), 1e-12);

  // Columns of black and white, 0 and 1 in linear light too. A window centred on a white
  // column has the mean m (the window's weights on the even offsets), on a black one
  // 1 - m; the variance is m (1 - m) and the negative's covariance with it -m (1 - m).
  // Both give the same, near -1.
  double even = 0.0;
  double all = 0.0;
  for (int offset = -5; offset <= 5; ++offset) {
    const double weight = std::exp(-offset * offset / (2.0 * 1.5 * 1.5));
    all += weight;
    if (offset % 2 == 0) even += weight;
  }
  const double m = even / all;
  const double variance = m * (1.0 - m);
  const double expected = (2.0 * m * (1.0 - m) + c1) * (-2.0 * variance + c2) /
                          ((m * m + (1.0 - m) * (1.0 - m) + c1) * (2.0 * variance + c2));
  const RgbImage columns = image(32, 24, [](int x, int) { return grey(x % 2 == 0 ? 1.0 : 0.0); });
  EXPECT_NEAR(meanSsim(columns, negative(columns)), expected, 1e-12);
  EXPECT_LT(expected, -0.99);
}

TEST(ImageQualityTest, SsimIsSymmetric) {
  const RgbImage a = noise(2);
  const RgbImage b = noise(3);
  EXPECT_DOUBLE_EQ(meanSsim(a, b), meanSsim(b, a));
  EXPECT_LT(meanSsim(a, b), 0.2);
}

TEST(ImageQualityTest, FlipPeaksOnAMovedEdgeAndIsZeroBeyondItsFilters) {
  // The reference's edge lies between columns 31 and 32, the test's between 32 and 33.
  constexpr int movedColumn = 32;
  const std::vector<float> map = flipErrorMap(stepEdge(movedColumn + 1, 0.0, 1.0),
                                              stepEdge(movedColumn, 0.0, 1.0), pixelsPerDegree);
  for (int row = 0; row < edgeHeight; ++row) {
    const auto begin = map.begin() + row * edgeWidth;
    const int peak = static_cast<int>(std::max_element(begin, begin + edgeWidth) - begin);
    EXPECT_GE(peak, movedColumn - 1) << "row " << row;
    EXPECT_LE(peak, movedColumn + 1) << "row " << row;
    EXPECT_GT(begin[peak], 0.5f);
    // At this viewing the filters reach ten pixels.
    for (int column = 0; column < edgeWidth; ++column) {
      if (std::abs(column - movedColumn) > 12) {
        EXPECT_EQ(begin[column], 0.0f) << "column " << column << ", row " << row;
      }
    }
  }
}

TEST(ImageQualityTest, FlipOfAMovedEdgeGrowsWithItsContrast) {
  const double contrasts[][2] = {{0.5, 0.55}, {0.45, 0.6}, {0.4, 0.7}, {0.2, 0.9}, {0.0, 1.0}};
  double previous = 0.0;
  for (const auto& levels : contrasts) {
    const double error = meanFlip(stepEdge(33, levels[0], levels[1]),
                                  stepEdge(32, levels[0], levels[1]), pixelsPerDegree);
    EXPECT_GT(error, previous) << levels[0] << " against " << levels[1];
    previous = error;
  }
}

TEST(ImageQualityTest, FlipStaysWithinZeroToOne) {
  const std::vector<float> map = flipErrorMap(noise(4), noise(5), pixelsPerDegree);
  const auto [least, largest] = std::minmax_element(map.begin(), map.end());
  EXPECT_GE(*least, 0.0f);
  EXPECT_LE(*largest, 1.0f);
  EXPECT_GT(*largest, *least);
  // The largest colour error, which the scale is made of, maps to 1.
  EXPECT_NEAR(meanFlip(flat({0.0, 1.0, 0.0}), flat({0.0, 0.0, 1.0}), pixelsPerDegree), 1.0, 1e-6);
}

// CIELAB's lightness of an sRGB grey.
double lightness(double encoded) {
  const double linear =
      encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
  return 116.0 * std::cbrt(linear) - 16.0;
}

TEST(ImageQualityTest, FlatColourShiftsScoreByTheirColourDifference) {
  // A flat field has no features and keeps its colour through the filters: each pixel
  // scores the HyAB difference of the two colours, compressed and mapped.
  const auto everywhere = [](const RgbImage& test, const RgbImage& reference) {
    const std::vector<float> map = flipErrorMap(test, reference, pixelsPerDegree);
    const auto [least, largest] = std::minmax_element(map.begin(), map.end());
    EXPECT_NEAR(*least, *largest, 1e-6);
    return static_cast<double>(*largest);
  };
  const double slight = everywhere(flat(grey(0.5)), flat(grey(0.51)));
  const double less = everywhere(flat(grey(0.5)), flat(grey(0.505)));
  EXPECT_GT(less, 0.0);
  EXPECT_LT(slight, 0.1);
  // Greys differ in lightness alone; small differences are mapped linearly after the
  // compression to the power 0.7.
  const double ratio = (lightness(0.51) - lightness(0.5)) / (lightness(0.505) - lightness(0.5));
  EXPECT_NEAR(slight / less, std::pow(ratio, 0.7), 1e-4);
  const double blackWhite = everywhere(flat(grey(0.0)), flat(grey(1.0)));
  EXPECT_GT(blackWhite, 0.95);
  EXPECT_LT(blackWhite, 1.0);
}

TEST(ImageQualityTest, ImagesThatCannotBeComparedAreRefusedWithWhatIsWrong) {
  struct Case {
    std::function<void()> measure;
    const char* message;
  };
  const Case cases[] = {
      {[] { meanSsim(flat(grey(0.5), 24), flat(grey(0.5), 16)); },
       "SSIM: the images differ in size (24 x 24 against 16 x 16)"},
      {[] { meanSsim(flat(grey(0.5), 10), flat(grey(0.5), 10)); },
       "SSIM: the images (10 x 10) are smaller than its 11 x 11 window"},
      {[] {
         meanFlip(RgbImage{2, 2, {0.5}}, RgbImage{2, 2, {0.5}}, pixelsPerDegree);
       },
       "FLIP: a 2 x 2 image holds 1 values, not 12"},
      {[] { meanFlip(flat(grey(0.5)), flat(grey(0.5)), 0.0); },
       "FLIP: pixels per degree must be a positive number, not 0"},
  };
  for (const Case& c : cases) {
    try {
      c.measure();
      ADD_FAILURE() << "no refusal: " << c.message;
    } catch (const std::invalid_argument& refusal) {
      EXPECT_EQ(std::string(refusal.what()), c.message);
    }
  }
}

}  // namespace
