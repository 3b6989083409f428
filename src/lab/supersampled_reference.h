// The reference an anti-aliased image is measured against: the same scene drawn single-
// sampled at 16 times the image's size in each direction, each 16 x 16 block averaged
// into one pixel, the image of 256 samples a pixel. Only the pixels where the model meets
// the background are compared: elsewhere every method gets the same colour. The
// background is the cleared white, a colour the model must not have. In linear light each
// block's samples are decoded, averaged and encoded again, as the lab's sRGB targets
// average; in gamma the encoded values are averaged. The benchmark's, the page's and the
// tests' edge errors.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int referenceBlockSize = 16;

struct ReferencePixel {
  double rgb[3] = {0, 0, 0};  // 0 to 1
  bool mixed = false;         // its block holds both background and model
};

// Whether the driver takes a single-sample target and a viewport of the reference's size
// for an image of `imageSize` square.
bool supersampledReferenceFits(int imageSize);

// Makes the reference target, calls `draw(framebuffer, size, context)` to clear it to
// white and draw the scene into it at `size` square, and averages its blocks:
// imageSize x imageSize pixels, rows bottom first. Empty when the driver refuses the
// target. Needs the framebuffer entry points; leaves the window's framebuffer bound.
std::vector<ReferencePixel> supersampledReference(int imageSize,
                                                  void (*draw)(GLuint framebuffer, GLsizei size,
                                                               const void* context),
                                                  const void* context, bool linearLight = false);

// Root mean square difference over the reference's mixed pixels, RGB in 0 to 1, of an
// image of the reference's size whose pixel (x, y) starts at
// pixels[(y * imageSize + x) * bytesPerPixel], red, green, blue; 0 without mixed pixels.
// For `linearLight` the difference of the decoded values: each space's error is of the
// values it averages, so that a coverage error counts the same in both.
double edgeError(const std::uint8_t* pixels, std::size_t bytesPerPixel,
                 const std::vector<ReferencePixel>& reference, int imageSize,
                 bool linearLight = false);

// A stored 0-255 value and a reference's 0-1 one as a colour space compares them: as they
// are in gamma, decoded in linear light.
double comparedValue(std::uint8_t stored, bool linearLight);
double comparedValue(double encoded, bool linearLight);

// The number of mixed pixels of the reference.
int mixedPixelCount(const std::vector<ReferencePixel>& reference);
