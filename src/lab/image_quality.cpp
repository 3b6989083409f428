// stub: replaced at merge
#include "lab/image_quality.h"

RgbImage rgbImageFromBytes(const std::uint8_t* pixels, std::size_t bytesPerPixel, int width,
                           int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t index = 0; index < static_cast<std::size_t>(width) * height; ++index) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
      image.rgb[index * 3 + channel] = pixels[index * bytesPerPixel + channel] / 255.0;
    }
  }
  return image;
}

double meanSsim(const RgbImage& /*test*/, const RgbImage& /*reference*/) { return 0.0; }

double flipPixelsPerDegree(double /*distanceMetres*/, double /*monitorWidthMetres*/,
                           double /*monitorWidthPixels*/) {
  return 0.0;
}

std::vector<float> flipErrorMap(const RgbImage& /*test*/, const RgbImage& /*reference*/,
                                double /*pixelsPerDegree*/) {
  return {};
}

double meanFlip(const RgbImage& /*test*/, const RgbImage& /*reference*/,
                double /*pixelsPerDegree*/) {
  return 0.0;
}
