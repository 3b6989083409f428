// How far an anti-aliased image of the edge pattern lies from its 16 x 16 supersampled
// reference, in the form multisampling is commonly judged by: the RMS error over the
// partly covered pixels alone (the reference's mixed ones: edgeError), the
// largest error on the fully covered and the empty ones (which every method must get
// right, to within one step), and PSNR over the whole image. The accepted bound for the
// RMS falls with the samples per pixel: about a third without anti-aliasing, times 0.6
// for each doubling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lab/supersampled_reference.h"

// 0.333 x 0.6^log2(samples): 0.333 at 1, 0.200 at 2, 0.120 at 4, 0.072 at 8, 0.043 at 16.
double edgeErrorBound(int samplesPerPixel);

struct PatternError {
  int partialPixels = 0;
  // RGB in 0 to 1, over the partly covered pixels; 0 without any.
  double partialRms = 0.0;
  // The largest difference on a fully covered or empty pixel, in steps of 1/255.
  int solidLargestSteps = 0;
  // 10 log10(1 / MSE) over every pixel and channel, RGB in 0 to 1; infinite where the
  // image is the reference exactly.
  double psnrDb = 0.0;
};

// Of an image of the reference's size whose pixel (x, y) starts at
// pixels[(y * imageSize + x) * bytesPerPixel], red, green, blue.
// For `linearLight` the RMS and PSNR are of decoded values (edgeError); the solid pixels'
// steps are of the stored ones in either space.
PatternError patternError(const std::uint8_t* pixels, std::size_t bytesPerPixel,
                          const std::vector<ReferencePixel>& reference, int imageSize,
                          bool linearLight = false);
