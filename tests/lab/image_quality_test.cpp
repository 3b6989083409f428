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

const double pi = std::acos(-1.0);
const double pixelsPerDegree = flipPixelsPerDegree();

TEST(ImageQualityTest, PixelsPerDegreeOfTheDefaultViewing) {
  // 0.7 m from a 0.7 m wide monitor: one metre of screen a metre away, 3840 pixels in it.
  EXPECT_NEAR(pixelsPerDegree, 3840.0 * pi / 180.0, 1e-9);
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

double decoded(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// CIELAB's lightness of an sRGB grey.
double lightness(double encoded) { return 116.0 * std::cbrt(decoded(encoded)) - 16.0; }

TEST(ImageQualityTest, SsimOfFlatFieldsComparesTheirLinearLuminance) {
  // No variance: (2 mx my + C1) / (mx^2 + my^2 + C1) of the decoded luminances. Pure red
  // and the grey of its luminance are alike to SSIM.
  constexpr double c1 = 0.01 * 0.01;
  const auto means = [](double x, double y) { return (2 * x * y + c1) / (x * x + y * y + c1); };
  const double redLuminance = 0.2126;
  const double redAsGrey = 1.055 * std::pow(redLuminance, 1.0 / 2.4) - 0.055;
  struct Case {
    Colour test;
    Colour reference;
    double ssim;
  };
  const Case cases[] = {
      {grey(0.5), grey(0.6), means(decoded(0.5), decoded(0.6))},
      {grey(0.1), grey(0.9), means(decoded(0.1), decoded(0.9))},
      {{1.0, 0.0, 0.0}, grey(redAsGrey), 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(meanSsim(flat(c.test), flat(c.reference)), c.ssim, 1e-9);
  }
}

// FLIP's colour error of a HyAB difference: compressed to the power 0.7, the part below
// 0.4 of the largest error (green against blue) mapped onto 0..0.95, the rest onto
// 0.95..1.
struct HuntLab {
  double lightness, a, b;
};

HuntLab huntAdjusted(double lightness, double a, double b) {
  return {lightness, a * lightness / 100.0, b * lightness / 100.0};
}

double hyab(HuntLab x, HuntLab y) {
  return std::abs(x.lightness - y.lightness) + std::hypot(x.a - y.a, x.b - y.b);
}

// CIELAB (D65) of sRGB's primaries, as commonly tabulated.
const HuntLab black{0.0, 0.0, 0.0};
const HuntLab white{100.0, 0.0, 0.0};
const HuntLab red = huntAdjusted(53.2329, 80.1093, 67.2201);
const HuntLab green = huntAdjusted(87.7347, -86.1827, 83.1793);
const HuntLab blue = huntAdjusted(32.3026, 79.1967, -107.8637);

double colourError(double difference) {
  const double largest = std::pow(hyab(green, blue), 0.7);
  const double compressed = std::pow(difference, 0.7);
  const double knee = 0.4 * largest;
  return compressed < knee ? 0.95 * compressed / knee
                           : 0.95 + 0.05 * (compressed - knee) / (largest - knee);
}

TEST(ImageQualityTest, FlatColourShiftsScoreByTheirColourDifference) {
  // A flat field has no features and keeps its colour through the filters: each pixel
  // scores the Hunt-adjusted HyAB difference of the two colours, compressed and mapped.
  struct Case {
    const char* name;
    Colour test;
    Colour reference;
    double error;
  };
  const Case cases[] = {
      {"grey against a slightly lighter grey", grey(0.5), grey(0.51),
       colourError(lightness(0.51) - lightness(0.5))},
      {"black against white", grey(0.0), grey(1.0), colourError(hyab(black, white))},
      {"black against red", grey(0.0), {1.0, 0.0, 0.0}, colourError(hyab(black, red))},
      {"red against blue", {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, colourError(hyab(red, blue))},
      {"green against blue", {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, 1.0},
  };
  for (const Case& c : cases) {
    const std::vector<float> map = flipErrorMap(flat(c.test), flat(c.reference), pixelsPerDegree);
    const auto [least, largest] = std::minmax_element(map.begin(), map.end());
    EXPECT_NEAR(*least, *largest, 1e-6) << c.name;
    EXPECT_NEAR(*largest, c.error, 1e-3) << c.name;
  }
  EXPECT_LT(colourError(lightness(0.51) - lightness(0.5)), 0.1);
  EXPECT_GT(colourError(hyab(black, white)), 0.95);
}

TEST(ImageQualityTest, TheMovedEdgesColumnsScoreWhatTheFiltersGive) {
  // Black to white, the reference's edge left of column 32, the test's right of it. A grey
  // edge's colour is filtered by the achromatic sensitivity alone, exp(-pi^2 r^2 / 0.0047)
  // with r in degrees, its weights w along a row summing to 1: column 32 holds
  // (1 + w0) / 2 of white in the reference and (1 - w0) / 2 in the test, column 33
  // (1 + w0) / 2 + w1 and (1 + w0) / 2.
  std::vector<double> blur;
  double weights = 0.0;
  for (int offset = 0; offset <= 10; ++offset) {
    const double degrees = offset / pixelsPerDegree;
    blur.push_back(std::exp(-pi * pi * degrees * degrees / 0.0047));
    weights += (offset == 0 ? 1.0 : 2.0) * blur.back();
  }
  for (double& weight : blur) weight /= weights;
  const auto lightnessOf = [](double luminance) { return 116.0 * std::cbrt(luminance) - 16.0; };
  const double half = (1.0 + blur[0]) / 2.0;
  const double colourAt32 = colourError(lightnessOf(half) - lightnessOf(1.0 - half));
  const double colourAt33 = colourError(lightnessOf(half + blur[1]) - lightnessOf(half));

  // The feature filters, g(x) = exp(-x^2 / (2 s^2)), s = 0.041 degrees, three s wide:
  // -x g(x) and (x^2 / s^2 - 1) g(x), each side summing to 1 and -1. At column 32 both
  // images' responses are alike (their edges lie half a pixel either side of it). At 33
  // the edge responses differ by the first filter's tap at one pixel, the point responses
  // by the second's.
  const double sigma = 0.041 * pixelsPerDegree;
  const int radius = static_cast<int>(std::ceil(3.0 * sigma));
  const auto g = [&](int x) { return std::exp(-x * x / (2.0 * sigma * sigma)); };
  double firstPositive = 0.0;
  double secondNegative = 0.0;
  for (int x = -radius; x <= radius; ++x) {
    firstPositive += x > 0 ? x * g(x) : 0.0;
    secondNegative += std::min(0.0, (x * x / (sigma * sigma) - 1.0) * g(x));
  }
  const double edgeDifference = g(1) / firstPositive;
  const double pointDifference = (1.0 - 1.0 / (sigma * sigma)) * g(1) / -secondNegative;
  const double feature = std::sqrt(std::max(edgeDifference, pointDifference) / std::sqrt(2.0));

  constexpr int movedColumn = 32;
  const std::vector<float> map = flipErrorMap(stepEdge(movedColumn + 1, 0.0, 1.0),
                                              stepEdge(movedColumn, 0.0, 1.0), pixelsPerDegree);
  const auto row = map.begin() + 5 * edgeWidth;
  EXPECT_NEAR(row[movedColumn], colourAt32, 1e-3);
  EXPECT_NEAR(row[movedColumn + 1], std::pow(colourAt33, 1.0 - feature), 1e-3);
  EXPECT_GT(row[movedColumn + 1], colourAt33 + 0.1);
}

TEST(ImageQualityTest, FlipRaisesTheColourErrorWhereTheEdgesDiffer) {
  // At one pixel a degree every filter is a pixel wide: colours are compared pixel by
  // pixel, the edge detector is the difference of the two neighbours, and a vertical edge
  // from 0 to 1 gives 1 on its two sides. Against a white one, an edge from black to a grey
  // of luminance Y is the grey's flat error E on its light side, and E^(1 - dE_f) with
  // dE_f = ((1 - Y) / sqrt 2)^0.5 on its first light column.
  constexpr int edge = 32;
  for (const double level : {0.25, 0.5, 0.75}) {
    const std::vector<float> map =
        flipErrorMap(stepEdge(edge, 0.0, level), stepEdge(edge, 0.0, 1.0), 1.0);
    const auto row = map.begin() + 5 * edgeWidth;
    const double flatError = row[edge + 8];
    const double featureError = std::sqrt((1.0 - decoded(level)) / std::sqrt(2.0));
    EXPECT_EQ(row[edge - 1], 0.0f) << level;
    EXPECT_NEAR(row[edge], std::pow(flatError, 1.0 - featureError), 1e-5) << level;
    EXPECT_FLOAT_EQ(row[edge + 1], flatError) << level;
    EXPECT_NEAR(flatError, colourError(100.0 - lightness(level)), 1e-3) << level;
  }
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
      {[] { meanFlip(flat(grey(0.5)), flat(grey(0.5)), 0.5); },
       "FLIP: pixels per degree must be 1 or more, not 0.5"},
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
