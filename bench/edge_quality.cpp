// The edge error of the off-screen image. The reference is a 4096 x 4096 single-sample
// frame of the same scene: each off-screen pixel's 16 x 16 block of it is an ordered-grid
// supersample of that pixel, the image a renderer with 256 samples per pixel would
// produce. Only pixels on an edge of the model against the background are compared:
// elsewhere every method gets the same colour.
#include "edge_quality.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "fixed/renderer.h"
#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "offscreen_image.h"

namespace bench {

namespace {

constexpr int imageSize = 256;
constexpr int blockSize = 16;
constexpr int referenceSize = imageSize * blockSize;
// The animation seconds at which the edges are measured.
constexpr float measuredTurns[] = {0.0f, 3.0f, 7.0f, 12.0f};

struct ReferencePixel {
  float r = 0, g = 0, b = 0;
  bool mixed = false;
};

// Whether the driver takes a single-sample target and a viewport of the reference's size.
bool referenceFits() {
  GLint renderbufferSize = 0;
  GLint viewportSize[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportSize);
  return renderbufferSize >= referenceSize && viewportSize[0] >= referenceSize &&
         viewportSize[1] >= referenceSize;
}

// Reads the bound reference frame back, one row of blocks at a time rather than all of
// its 64 MB, and averages each block.
std::vector<ReferencePixel> averageBlocks() {
  std::vector<ReferencePixel> pixels(static_cast<std::size_t>(imageSize) * imageSize);
  std::vector<std::uint8_t> colour(static_cast<std::size_t>(referenceSize) * blockSize * 4);
  std::vector<float> depth(static_cast<std::size_t>(referenceSize) * blockSize);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int blockY = 0; blockY < imageSize; ++blockY) {
    glReadPixels(0, blockY * blockSize, referenceSize, blockSize, GL_RGBA, GL_UNSIGNED_BYTE,
                 colour.data());
    glReadPixels(0, blockY * blockSize, referenceSize, blockSize, GL_DEPTH_COMPONENT, GL_FLOAT,
                 depth.data());
    for (int blockX = 0; blockX < imageSize; ++blockX) {
      double sum[3] = {0, 0, 0};
      int covered = 0;
      for (int row = 0; row < blockSize; ++row) {
        for (int column = 0; column < blockSize; ++column) {
          const std::size_t sample =
              static_cast<std::size_t>(row) * referenceSize + blockX * blockSize + column;
          for (int channel = 0; channel < 3; ++channel)
            sum[channel] += colour[sample * 4 + channel];
          // Background samples keep the cleared depth (and the white clear colour); the
          // model lies far in front of the far plane.
          if (depth[sample] < 1.0f) ++covered;
        }
      }
      constexpr double samplesPerBlock = blockSize * blockSize;
      ReferencePixel& pixel = pixels[static_cast<std::size_t>(blockY) * imageSize + blockX];
      pixel.r = static_cast<float>(sum[0] / (255.0 * samplesPerBlock));
      pixel.g = static_cast<float>(sum[1] / (255.0 * samplesPerBlock));
      pixel.b = static_cast<float>(sum[2] / (255.0 * samplesPerBlock));
      pixel.mixed = covered > 0 && covered < blockSize * blockSize;
    }
  }
  return pixels;
}

// The reference frame averaged into one value per off-screen pixel; empty when the
// driver could not make the target.
std::vector<ReferencePixel> renderReference(const ModelTurn& turn) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLuint framebuffer = 0;
  fbo.glGenFramebuffers(1, &framebuffer);
  const GLuint renderbuffers[2] = {
      makeRenderbuffer(GL_RGBA8, 0, referenceSize, referenceSize),
      makeRenderbuffer(GL_DEPTH_COMPONENT24, 0, referenceSize, referenceSize)};
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                renderbuffers[0]);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                renderbuffers[1]);

  std::vector<ReferencePixel> pixels;
  if (fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    useOffscreenView(referenceSize);
    drawModelScene(turn);
    pixels = averageBlocks();
  }

  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  fbo.glDeleteFramebuffers(1, &framebuffer);
  fbo.glDeleteRenderbuffers(2, renderbuffers);
  return pixels;
}

double rmsOverMixedPixels(const RgbImage& image, const std::vector<ReferencePixel>& reference) {
  double sum = 0.0;
  int count = 0;
  for (int y = 0; y < imageSize; ++y) {
    for (int x = 0; x < imageSize; ++x) {
      const ReferencePixel& wanted = reference[static_cast<std::size_t>(y) * imageSize + x];
      if (!wanted.mixed) continue;
      const std::uint8_t* got = image.at(x, y);
      const double wantedChannels[3] = {wanted.r, wanted.g, wanted.b};
      for (int channel = 0; channel < 3; ++channel) {
        const double difference = got[channel] / 255.0 - wantedChannels[channel];
        sum += difference * difference;
      }
      ++count;
    }
  }
  return count > 0 ? std::sqrt(sum / (3.0 * count)) : 0.0;
}

}  // namespace

EdgeError measureEdgeError(float turnSeconds) {
  EdgeError error;
  error.turnSeconds = turnSeconds;
  if (!referenceFits()) return error;
  const ModelTurn turn = modelTurnAt(turnSeconds);
  const std::vector<ReferencePixel> reference = renderReference(turn);
  if (reference.empty()) return error;

  error.measured = true;
  for (const ReferencePixel& pixel : reference) error.mixedPixels += pixel.mixed ? 1 : 0;
  error.msaaOn = rmsOverMixedPixels(renderOffscreenImage(turn, true), reference);
  error.msaaOff = rmsOverMixedPixels(renderOffscreenImage(turn, false), reference);
  return error;
}

MeanEdgeError meanEdgeError() {
  MeanEdgeError mean;
  int measured = 0;
  for (float seconds : measuredTurns) {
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

void printEdgeErrors(std::ostream& out) {
  out << "\nEdge error of the 256 x 256 off-screen image against a 16x supersampled reference\n"
         "(RMS difference, RGB in 0 to 1, over the pixels where the model meets the background):\n";
  if (!referenceFits()) {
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
  for (float seconds : measuredTurns) {
    const EdgeError error = measureEdgeError(seconds);
    char turnLabel[16];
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
    std::snprintf(line, sizeof line, "  %-10s %12s %10.4f %10.4f %8.2f\n", "mean", "",
                  sumOn / measured, sumOff / measured, sumOn / sumOff);
    out << line;
  }
  out.flush();
}

}  // namespace bench
