// The edge pattern without sampling: each pixel's covered area computed in closed form
// (each triangle clipped against the pixel's square, the part's area by the shoelace
// formula; the triangles do not overlap, so the parts add up), and the pattern point-
// sampled at given positions in every pixel, as a mode with those samples would see it.
// Pixel (x, y) is the square [x, x + 1] x [y, y + 1]; the pattern's clip coordinates map
// onto the image as GL's viewport maps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lab/supersampled_reference.h"

// A pixel is partly covered where its area lies further than this from 0 and from 1: the
// clipping's rounding in double precision stays far below it, the thinnest sliver of the
// pattern far above it.
inline constexpr double coverageEpsilon = 1e-9;

bool partlyCovered(double area);

// A sample's place in its pixel, from the pixel's bottom-left corner, 0 to 1.
struct SampleOffset {
  double x = 0.5;
  double y = 0.5;
};

// How far the pattern is moved across the image, in pixels.
struct PatternOffset {
  double x = 0.0;
  double y = 0.0;
};

// The covered area of every pixel of an image of `imageSize` square, 0 to 1, rows bottom
// first, of the pattern moved by `offset`.
std::vector<double> exactPatternCoverage(int imageSize, PatternOffset offset = {});

// The K x K grid of a pixel's centres of its K x K parts: ssaaK's samples.
std::vector<SampleOffset> sampleGrid(int k);

// The share of `samples` inside the pattern, for every pixel, rows bottom first.
std::vector<double> pointSampledCoverage(int imageSize, const std::vector<SampleOffset>& samples);

// The pattern's image (black on white) of per-pixel coverage, in a colour space: the
// white share 1 - coverage as it is in gamma, encoded from linear light in linear light;
// partly covered as `exactCoverage` says (the exact one, whatever was averaged).
std::vector<ReferencePixel> patternImage(const std::vector<double>& coverage,
                                         const std::vector<double>& exactCoverage,
                                         bool linearLight);

// How far a drawn image lies from the image predicted for its samples, in steps of 1/255
// of the stored values: the pixels with a channel off by more than one step, and the
// largest difference.
struct PredictionMismatch {
  int pixelsOff = 0;
  int largestSteps = 0;
};

// Of an image whose pixel (x, y) starts at pixels[(y * imageSize + x) * bytesPerPixel],
// red, green, blue.
PredictionMismatch predictionMismatch(const std::uint8_t* pixels, std::size_t bytesPerPixel,
                                      const std::vector<ReferencePixel>& predicted, int imageSize);

// The RMS difference of two references over the partly covered pixels of the first, of
// the values a colour space compares (edgeError): the 16 x 16 reference against the exact
// one.
double referenceDifference(const std::vector<ReferencePixel>& exact,
                           const std::vector<ReferencePixel>& other, bool linearLight);

// Flicker: each pixel's error (drawn minus exact, of the values a colour space compares)
// followed over frames of a moving pattern, each frame against its own exact reference;
// the temporal standard deviation of each pixel's error, averaged over the pixels partly
// covered in any frame. An image that follows the pattern exactly, or frames all alike
// against one reference, give 0.
class TemporalDeviation {
 public:
  // Forgets the frames so far; for images of `imageSize` square.
  void start(int imageSize);
  // A frame, laid out as predictionMismatch's, against its exact reference.
  void add(const std::uint8_t* pixels, std::size_t bytesPerPixel,
           const std::vector<ReferencePixel>& exact, bool linearLight);
  // 0 before a second frame, or where no pixel was partly covered.
  double mean() const;

 private:
  std::vector<double> means_, spreads_;  // per pixel and channel
  std::vector<bool> partial_;
  int frames_ = 0;
};
