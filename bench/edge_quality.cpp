// The edge error of the off-screen image against a 16 x 16 supersampled reference of the
// same turn (lab/supersampled_reference.h), drawn by the fixed-function renderer.
#include "edge_quality.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "fixed/renderer.h"
#include "gl/extension_entry_points.h"
#include "lab/mode_measurement.h"
#include "lab/supersampled_reference.h"
#include "offscreen_image.h"

namespace bench {

namespace {

// Side of the square image in pixels; with 16 x 16 blocks the reference is 256 * 16 = 4096 pixels
// a side.
constexpr int imageSize = 256;

// The fixed-function renderer's scene at the reference's size.
void drawReference(GLuint framebuffer, GLsizei size, const void* context) {
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  useOffscreenView(size);
  // The context is the ModelTurn whose address measureEdgeError passes to supersampledReference;
  // the cast relies on that type.
  drawModelScene(*static_cast<const ModelTurn*>(context));
}

// The image has to be imageSize pixels square, since only that one dimension is handed on with the
// three-channel data.
double rmsOverMixedPixels(const RgbImage& image, const std::vector<ReferencePixel>& reference) {
  return edgeError(image.rgb.data(), 3, reference, imageSize);
}

}  // namespace

// Both early returns leave measured false and the errors at zero, so callers must check measured
// before using the figures. The reference and both images share one turn, which leaves the
// anti-aliasing as the difference being measured.
EdgeError measureEdgeError(float turnSeconds) {
  EdgeError error;
  error.turnSeconds = turnSeconds;
  if (!supersampledReferenceFits(imageSize)) return error;
  const ModelTurn turn = modelTurnAt(turnSeconds);
  const std::vector<ReferencePixel> reference =
      supersampledReference(imageSize, drawReference, &turn);
  if (reference.empty()) return error;

  error.measured = true;
  error.mixedPixels = mixedPixelCount(reference);
  error.msaaOn = rmsOverMixedPixels(renderOffscreenImage(turn, true), reference);
  error.msaaOff = rmsOverMixedPixels(renderOffscreenImage(turn, false), reference);
  return error;
}

// Turns without a reference or without mixed pixels are left out of the sums and the divisor
// alike: if two turns count, with 0.10 and 0.20, the mean is 0.15 however many were skipped. With
// none left, measured stays false and nothing is divided by zero.
MeanEdgeError meanEdgeError() {
  MeanEdgeError mean;
  int measured = 0;
  for (float seconds : sceneMeasurementTurns) {
    const EdgeError error = measureEdgeError(seconds);
    if (!error.measured || error.mixedPixels == 0) continue;
    mean.msaaOn += error.msaaOn;
    mean.msaaOff += error.msaaOff;
    ++measured;
  }
  if (measured > 0) {
    mean.measured = true;
    mean.msaaOn /= measured;
    mean.msaaOff /= measured;
  }
  return mean;
}

// Checks the reference size once up front, so an unsupported size gives one message instead of a
// failed row per turn. After that each turn prints one row, but only rows with real figures enter
// the mean.
void printEdgeErrors(std::ostream& out) {
  out << "\nEdge error of the 256 x 256 off-screen image against a 16x supersampled reference\n"
         "(RMS difference, RGB in 0 to 1, over the pixels where the model meets the background):\n";
  if (!supersampledReferenceFits(imageSize)) {
    const int referenceSize = imageSize * referenceBlockSize;
    out << "  (the driver takes no " << referenceSize << " x " << referenceSize
        << " target: no reference)\n";
    return;
  }
  char line[128];
  std::snprintf(line, sizeof line, "  %-10s %12s %10s %10s %8s\n", "turn", "mixed pixels",
                "MSAA on", "MSAA off", "on/off");
  out << line;
  double sumOn = 0.0;
  double sumOff = 0.0;
  int measured = 0;
  for (float seconds : sceneMeasurementTurns) {
    const EdgeError error = measureEdgeError(seconds);
    char turnLabel[16];
    // %g drops trailing zeros, so 3.0 is labelled 3s and 2.5 is labelled 2.5s.
    std::snprintf(turnLabel, sizeof turnLabel, "%gs", static_cast<double>(seconds));
    if (!error.measured) {
      std::snprintf(line, sizeof line, "  %-10s (the reference target could not be made)\n",
                    turnLabel);
    } else if (error.mixedPixels == 0) {
      std::snprintf(line, sizeof line, "  %-10s %12d   (no edge in view)\n", turnLabel,
                    error.mixedPixels);
    } else {
      std::snprintf(line, sizeof line, "  %-10s %12d %10.4f %10.4f %8.2f\n", turnLabel,
                    error.mixedPixels, error.msaaOn, error.msaaOff, error.msaaOn / error.msaaOff);
      sumOn += error.msaaOn;
      sumOff += error.msaaOff;
      ++measured;
    }
    out << line;
  }
  if (measured > 0) {
    // The last column is the ratio of the sums, not the mean of the ratios above it. Turns of 0.01
    // / 0.10 and 0.15 / 0.30 give 0.16 / 0.40 = 0.40, while their own ratios, 0.10 and 0.50, would
    // average 0.30.
    std::snprintf(line, sizeof line, "  %-10s %12s %10.4f %10.4f %8.2f\n", "mean", "",
                  sumOn / measured, sumOff / measured, sumOn / sumOff);
    out << line;
  }
  out.flush();
}

}  // namespace bench
