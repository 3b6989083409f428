// The resolve filters of msaa-tent, msaa-gaussian and msaa-blackman-harris: their
// parameters, which a panel may set between frames, and the multisample image they last
// drew, which a test reads sample by sample.
#pragma once

#include <GL/gl.h>

// Radii in pixels, from the pixel's centre to where a filter's weight reaches nil.
struct ResolveFilterParameters {
  float tentRadius = 1.0f;
  float gaussianSigma = 0.5f;
  float gaussianRadius = 1.5f;
  float blackmanHarrisRadius = 2.0f;
};

// The reach of the resolve pass: no radius beyond this many pixels.
inline constexpr float largestResolveRadius = 3.0f;

const ResolveFilterParameters& resolveFilterParameters();
// Each held to (0, largestResolveRadius]; sigma to (0, its radius].
void setTentRadius(float pixels);
void setGaussian(float sigmaPixels, float radiusPixels);
void setBlackmanHarrisRadius(float pixels);

// The filters' weights at `distance` pixels from a pixel's centre, as the resolve pass
// takes them; unnormalised.
float tentWeight(float distance, float radius);
float gaussianWeight(float distance, float sigma, float radius);
float blackmanHarrisWeight(float distance, float radius);

inline constexpr int largestResolveSamples = 16;

// The multisample colour texture of a colour space (linear light's is sRGB), its sample
// count and each sample's position within its pixel (x, y in 0 to 1), as read from the
// driver; all zero until prepared.
struct ResolveFilterSamples {
  GLuint texture = 0;
  GLuint framebuffer = 0;
  GLsizei size = 0;
  int samples = 0;
  float positions[2 * largestResolveSamples] = {};
};
const ResolveFilterSamples& resolveFilterSamples(bool linearLight);
