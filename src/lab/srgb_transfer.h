// The sRGB transfer function on the CPU, the same curve as the shaders' srgbDecoded and
// srgbEncoded: what the lab's references and predictions average through in linear light.
#pragma once

#include <cmath>

// An encoded value in 0 to 1 to linear light.
inline double srgbDecoded(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// Linear light in 0 to 1 to the encoded value a display expects.
inline double srgbEncoded(double linear) {
  return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}
