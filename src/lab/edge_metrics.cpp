// Comparing an anti-aliased image of the edge pattern with its supersampled reference.
#include "lab/edge_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

double edgeErrorBound(int samplesPerPixel) {
  // The clamp to 1 keeps log2 away from zero and negative counts. For 8 samples log2 is 3, and
  // 0.333 * 0.6^3 = 0.333 * 0.216, about 0.072.
  return 0.333 * std::pow(0.6, std::log2(static_cast<double>(std::max(samplesPerPixel, 1))));
}

PatternError patternError(const std::uint8_t* pixels, std::size_t bytesPerPixel,
                          const std::vector<ReferencePixel>& reference, int imageSize,
                          bool linearLight) {
  PatternError error;
  // The partly covered pixels are the reference's mixed ones, as for the scene.
  error.partialPixels = mixedPixelCount(reference);
  error.partialRms = edgeError(pixels, bytesPerPixel, reference, imageSize, linearLight);
  double wholeSum = 0.0;
  // Widened before the multiplication, so the product is not formed in int. The reference must
  // hold at least this many pixels, row by row like the image.
  const auto count = static_cast<std::size_t>(imageSize) * imageSize;
  for (std::size_t index = 0; index < count; ++index) {
    const ReferencePixel& wanted = reference[index];
    const std::uint8_t* got = pixels + index * bytesPerPixel;
    for (int channel = 0; channel < 3; ++channel) {
      const double compared = comparedValue(got[channel], linearLight) -
                              comparedValue(wanted.rgb[channel], linearLight);
      wholeSum += compared * compared;
      if (!wanted.mixed) {
        // The image's byte is scaled to the reference's 0 to 1 and the gap is rounded to whole
        // steps: 250 against 1.0 is 5 steps, while a gap of 0.4 of a step counts as 0.
        const double difference = got[channel] / 255.0 - wanted.rgb[channel];
        const int steps = static_cast<int>(std::lround(std::abs(difference) * 255.0));
        error.solidLargestSteps = std::max(error.solidLargestSteps, steps);
      }
    }
  }
  // Mixed and solid pixels both count here, three channels each. A mean square of 0.01 gives 20
  // dB; zero is caught first, as it would divide by zero.
  const double meanSquare = wholeSum / (3.0 * static_cast<double>(count));
  error.psnrDb = meanSquare > 0.0 ? 10.0 * std::log10(1.0 / meanSquare)
                                  : std::numeric_limits<double>::infinity();
  return error;
}
