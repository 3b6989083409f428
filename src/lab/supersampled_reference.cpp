// The reference target, its blocks read back a row of blocks at a time rather than all
// of its 64 MB at once, and the edge error against it.
#include "lab/supersampled_reference.h"

#include <array>
#include <cmath>

#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "lab/srgb_transfer.h"

namespace {

// Adds into each pixel's rgb rather than assigning it, so the pixels must come in zeroed and
// already imageSize x imageSize long. Reads whichever framebuffer is bound, and holds one strip of
// 16 sample rows: 256 KB for an image 256 wide.
void averageBlocks(int imageSize, bool linearLight, std::vector<ReferencePixel>& pixels) {
  // Each 8-bit value decoded once, not once a sample.
  double decoded[256];
  for (int value = 0; value < 256; ++value) {
    decoded[value] = linearLight ? srgbDecoded(value / 255.0) : value / 255.0;
  }
  constexpr int block = referenceBlockSize;
  const int referenceSize = imageSize * block;
  std::vector<std::uint8_t> colour(static_cast<std::size_t>(referenceSize) * block * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int blockY = 0; blockY < imageSize; ++blockY) {
    glReadPixels(0, blockY * block, referenceSize, block, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    for (int blockX = 0; blockX < imageSize; ++blockX) {
      ReferencePixel& pixel = pixels[static_cast<std::size_t>(blockY) * imageSize + blockX];
      int covered = 0;
      for (int row = 0; row < block; ++row) {
        for (int column = 0; column < block; ++column) {
          // With blockX 2, row 1, column 3 and a reference 4096 wide, the sample is 4096 + 32 + 3
          // = 4131, its red at byte 16524.
          const std::size_t sample =
              static_cast<std::size_t>(row) * referenceSize + blockX * block + column;
          const std::uint8_t* rgb = &colour[sample * 4];
          for (int channel = 0; channel < 3; ++channel) {
            pixel.rgb[channel] += decoded[rgb[channel]] / (block * block);
          }
          // Told by colour, not depth, which WebGL 2 cannot read back: the background keeps
          // the cleared white, which the model never reaches (its blue stays below 0.75
          // under the scene's light).
          if (rgb[0] != 255 || rgb[1] != 255 || rgb[2] != 255) ++covered;
        }
      }
      // From 1 to 255 covered samples make a pixel mixed; 0 is pure background and 256 wholly
      // model, and edgeError skips both.
      pixel.mixed = covered > 0 && covered < block * block;
      // Encoding must follow the averaging: a block half black, half white averages 0.5 in linear
      // light and is kept as about 0.735, where gamma keeps 0.5. Either way rgb ends up encoded,
      // which comparedValue relies on.
      if (linearLight) {
        for (double& channel : pixel.rgb) channel = srgbEncoded(channel);
      }
    }
  }
}

}  // namespace

// The viewport limits count as well as the renderbuffer's, because GL silently clamps a larger
// viewport and the scene would fill only part of the target. An image of 256 needs 4096 of each.
bool supersampledReferenceFits(int imageSize) {
  const GLint referenceSize = imageSize * referenceBlockSize;
  GLint renderbufferSize = 0;
  GLint viewportSize[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportSize);
  return renderbufferSize >= referenceSize && viewportSize[0] >= referenceSize &&
         viewportSize[1] >= referenceSize;
}

std::vector<ReferencePixel> supersampledReference(int imageSize,
                                                  void (*draw)(GLuint framebuffer, GLsizei size,
                                                               const void* context),
                                                  const void* context, bool linearLight) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  const GLsizei referenceSize = imageSize * referenceBlockSize;
  // Plain RGBA8 in both colour spaces: the bytes are averaged on the CPU, where averageBlocks does
  // any decoding.
  const GLuint renderbuffers[2] = {
      makeRenderbuffer(GL_RGBA8, 0, referenceSize, referenceSize),
      makeRenderbuffer(GL_DEPTH_COMPONENT24, 0, referenceSize, referenceSize)};
  const GLuint framebuffer = makeRenderbufferFramebuffer(renderbuffers[0], renderbuffers[1]);

  std::vector<ReferencePixel> pixels;
  // The status is that of the bound framebuffer, so this counts on makeRenderbufferFramebuffer
  // leaving the new one bound.
  if (fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    draw(framebuffer, referenceSize, context);
    // The callback may have bound another framebuffer, and glReadPixels reads the bound one.
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    pixels.resize(static_cast<std::size_t>(imageSize) * imageSize);
    averageBlocks(imageSize, linearLight, pixels);
  }

  // Reached whether or not the target was complete, so a refused one is deleted too.
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  fbo.glDeleteFramebuffers(1, &framebuffer);
  fbo.glDeleteRenderbuffers(2, renderbuffers);
  return pixels;
}

double comparedValue(std::uint8_t stored, bool linearLight) {
  static const auto decoded = [] {
    std::array<double, 256> values{};
    for (int value = 0; value < 256; ++value) values[value] = srgbDecoded(value / 255.0);
    return values;
  }();
  return linearLight ? decoded[stored] : stored / 255.0;
}

// Takes the reference's already averaged values, which fall between the 256 table entries, so each
// is decoded by the curve itself.
double comparedValue(double encoded, bool linearLight) {
  return linearLight ? srgbDecoded(encoded) : encoded;
}

// The reference must hold imageSize x imageSize pixels; an empty one from supersampledReference
// has to be caught by the caller.
double edgeError(const std::uint8_t* pixels, std::size_t bytesPerPixel,
                 const std::vector<ReferencePixel>& reference, int imageSize, bool linearLight) {
  double sum = 0.0;
  int count = 0;
  for (int y = 0; y < imageSize; ++y) {
    for (int x = 0; x < imageSize; ++x) {
      const std::size_t index = static_cast<std::size_t>(y) * imageSize + x;
      const ReferencePixel& wanted = reference[index];
      if (!wanted.mixed) continue;
      const std::uint8_t* got = pixels + index * bytesPerPixel;
      for (int channel = 0; channel < 3; ++channel) {
        const double difference = comparedValue(got[channel], linearLight) -
                                  comparedValue(wanted.rgb[channel], linearLight);
        sum += difference * difference;
      }
      ++count;
    }
  }
  // The mean is over channels as well as pixels: one mixed pixel off by 0.1 in red alone gives
  // sqrt(0.01 / 3), about 0.058.
  return count > 0 ? std::sqrt(sum / (3.0 * count)) : 0.0;
}

// Tells an edgeError of 0 from a perfect match apart from one where nothing was compared.
int mixedPixelCount(const std::vector<ReferencePixel>& reference) {
  int count = 0;
  for (const ReferencePixel& pixel : reference) count += pixel.mixed ? 1 : 0;
  return count;
}
