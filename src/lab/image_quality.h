// Image-quality measures of the field, computed on the CPU: SSIM (Wang, Bovik, Sheikh and
// Simoncelli, 2004) and FLIP (Andersson et al., 2020). Both take images as displayed:
// sRGB-encoded RGB in 0 to 1, three values a pixel, rows bottom first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<double> rgb;  // width * height * 3
};

// An image read back from GL (or any 8-bit image): pixel (x, y) starts at
// pixels[(y * width + x) * bytesPerPixel], red, green, blue, each /255.
RgbImage rgbImageFromBytes(const std::uint8_t* pixels, std::size_t bytesPerPixel, int width,
                           int height);

// The paper's defaults: an 11 x 11 Gaussian window of sigma 1.5, K1 0.01, K2 0.03, L 1.
// On linear luminance (sRGB decoded; Y = 0.2126 R + 0.7152 G + 0.0722 B). The mean over
// every window that lies wholly inside the image. 1 for identical images.
double meanSsim(const RgbImage& test, const RgbImage& reference);

// FLIP's default viewing: 0.7 m from a 0.7 m wide monitor of 3840 pixels across.
double flipPixelsPerDegree(double distanceMetres = 0.7, double monitorWidthMetres = 0.7,
                           double monitorWidthPixels = 3840.0);

// LDR-FLIP's error of each pixel, 0 to 1, width * height, rows bottom first.
std::vector<float> flipErrorMap(const RgbImage& test, const RgbImage& reference,
                                double pixelsPerDegree);

// The mean of flipErrorMap, the figure FLIP's authors advise reporting.
double meanFlip(const RgbImage& test, const RgbImage& reference, double pixelsPerDegree);
