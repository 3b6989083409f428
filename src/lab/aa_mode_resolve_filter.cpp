// msaa-tent, msaa-gaussian, msaa-blackman-harris: the model drawn as msaa draws it, but
// into a multisample texture, and resolved by a pass that reads every sample of the pixels
// around each one with texelFetch and weighs it by its distance from the pixel's centre
// (the sample positions are the driver's). The blit's resolve is a box of one pixel; a
// wider filter trades sharpness for less aliasing. The weights are normalised, so a flat
// region stays flat; in linear light the texture is sRGB and texelFetch decodes it, and
// the destination encodes the sum.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/app_state.h"
#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_mode.h"
#include "lab/lab_entry_points.h"
#include "lab/resolve_filters.h"
#include "shader/screen_pass.h"
#include "shader/shader_renderer.h"

namespace {

// The filter comes as taps, (dx, dy, sample, weight) each: the sample positions are the
// same in every pixel, so the weights are too, and are reckoned once on the CPU.
const char* const resolveFragmentShaderBody = R"glsl(
uniform highp sampler2DMS samples;
uniform int tapCount;
uniform vec4 taps[128];
out vec4 fragmentColour;

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  ivec2 size = textureSize(samples);
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = 0; i < tapCount; ++i) {
    vec4 tap = taps[i];
    ivec2 q = pixel + ivec2(tap.xy);
    // Beyond the image's edge there is nothing to weigh: the rest is normalised.
    if (any(lessThan(q, ivec2(0))) || any(greaterThanEqual(q, size))) continue;
    sum += tap.w * texelFetch(samples, q, int(tap.z));
    total += tap.w;
  }
  fragmentColour = sum / total;
}
)glsl";

// Taps beyond this many, the weakest, are left out: a wide filter over many samples
// (radius 3 at 16 samples) has more than a fragment shader's uniforms hold.
constexpr int largestTapCount = 128;

enum FilterKind { tent, gaussian, blackmanHarris };

ResolveFilterParameters parameters;

struct ResolvePass {
  GLuint program = 0;
  GLint tapCount = -1;
  GLint taps = -1;
};

ResolvePass pass;

struct Taps {
  float values[4 * largestTapCount] = {};
  int count = 0;
  // The parameters and sample positions they were reckoned for.
  float radius = 0.0f;
  float sigma = 0.0f;
  const ResolveFilterSamples* image = nullptr;
};

Taps filterTaps[3];  // of each kind

// Gamma's and linear light's; the depth is a multisample renderbuffer of the same count.
struct MultisampleTarget {
  ResolveFilterSamples image;
  GLuint depth = 0;
};

MultisampleTarget targets[2];

bool available(const AaDriver& driver, char* reason, std::size_t size) {
  if (driver.webGl) {
    std::snprintf(reason, size, "WebGL 2 has no multisample textures");
    return false;
  }
  if (!msaaModeUnit.available(driver, reason, size)) return false;
  if (!driver.multisampleTextures) {
    std::snprintf(reason, size, "needs GL 3.2 or GL_ARB_texture_multisample (GL %d.%d here)",
                  driver.majorVersion, driver.minorVersion);
    return false;
  }
  const int samples = appState.msaaGrantedSamples;
  if (samples > driver.maxColorTextureSamples || samples > largestResolveSamples) {
    std::snprintf(reason, size, "%d samples granted, multisample textures take at most %d", samples,
                  std::min<int>(driver.maxColorTextureSamples, largestResolveSamples));
    return false;
  }
  return true;
}

bool buildPass(const AaDriver& driver) {
  if (pass.program != 0) return true;
  const ShaderEntryPoints& gl = shaderEntryPoints;
  pass.program = buildScreenPass(driver.dialect, resolveFragmentShaderBody,
                                 {"resolve filter's vertex shader",
                                  "resolve filter's fragment shader", "resolve filter's program"});
  if (pass.program == 0) return false;
  pass.tapCount = gl.glGetUniformLocation(pass.program, "tapCount");
  pass.taps = gl.glGetUniformLocation(pass.program, "taps");
  gl.glUseProgram(pass.program);
  gl.glUniform1i(gl.glGetUniformLocation(pass.program, "samples"), 0);
  gl.glUseProgram(0);
  return true;
}

void releaseTarget(MultisampleTarget& target) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  ResolveFilterSamples& image = target.image;
  if (image.framebuffer != 0) fbo.glDeleteFramebuffers(1, &image.framebuffer);
  if (target.depth != 0) fbo.glDeleteRenderbuffers(1, &target.depth);
  if (image.texture != 0) glDeleteTextures(1, &image.texture);
  target = MultisampleTarget{};
}

// At the count the msaa modes are granted, with the driver's fixed sample positions.
bool makeTarget(MultisampleTarget& target, const AaDriver& driver, GLsizei size, bool linearLight) {
  if (target.image.texture != 0) return true;
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  const GLsizei samples = appState.msaaGrantedSamples;
  ResolveFilterSamples& image = target.image;
  image.size = size;
  glGenTextures(1, &image.texture);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, image.texture);
  labEntryPoints.glTexImage2DMultisample(
      GL_TEXTURE_2D_MULTISAMPLE, samples,
      linearLight ? GL_SRGB8_ALPHA8 : static_cast<GLenum>(GL_RGBA8), size, size, GL_TRUE);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  target.depth = makeRenderbuffer(renderTargetFormats(driver.dialect).depth, samples, size, size);
  fbo.glGenFramebuffers(1, &image.framebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, image.framebuffer);
  fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                             image.texture, 0);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  const bool complete = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  GLint granted = 0;
  glGetIntegerv(GL_SAMPLES, &granted);
  image.samples = granted;
  for (int s = 0; complete && s < granted && s < largestResolveSamples; ++s) {
    labEntryPoints.glGetMultisamplefv(GL_SAMPLE_POSITION, static_cast<GLuint>(s),
                                      &image.positions[2 * s]);
  }
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete || granted < 1 || granted > largestResolveSamples) {
    releaseTarget(target);
    return false;
  }
  return true;
}

bool prepare(const AaDriver& driver, GLsizei size, bool linearLight) {
  return buildPass(driver) && makeTarget(targets[linearLight], driver, size, linearLight);
}

void draw(const AaSubject& subject, const AaDestination& destination) {
  const ResolveFilterSamples& image = targets[destination.linearLight].image;
  subject.drawInto(image.framebuffer, image.size);
}

float weightOf(FilterKind kind, float distance, float radius, float sigma) {
  if (kind == tent) return tentWeight(distance, radius);
  if (kind == gaussian) return gaussianWeight(distance, sigma, radius);
  return blackmanHarrisWeight(distance, radius);
}

// Every sample of the pixels about one within the radius, the strongest first where
// they are too many. In place: nothing allocated.
void reckonTaps(Taps& taps, FilterKind kind, float radius, float sigma,
                const ResolveFilterSamples& image) {
  taps.radius = radius;
  taps.sigma = sigma;
  taps.image = &image;
  taps.count = 0;
  // A sample of a pixel lies within half a pixel of its centre on each axis.
  const int reach = static_cast<int>(std::floor(radius + 0.5f));
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      for (int s = 0; s < image.samples; ++s) {
        const float x = static_cast<float>(dx) + image.positions[2 * s] - 0.5f;
        const float y = static_cast<float>(dy) + image.positions[2 * s + 1] - 0.5f;
        const float weight = weightOf(kind, std::hypot(x, y), radius, sigma);
        if (weight <= 0.0f) continue;
        int slot = taps.count;
        if (slot == largestTapCount) {
          // Full: this one replaces the weakest, if it is stronger.
          slot = 0;
          for (int i = 1; i < largestTapCount; ++i) {
            if (taps.values[4 * i + 3] < taps.values[4 * slot + 3]) slot = i;
          }
          if (taps.values[4 * slot + 3] >= weight) continue;
        } else {
          ++taps.count;
        }
        float* tap = &taps.values[4 * slot];
        tap[0] = static_cast<float>(dx);
        tap[1] = static_cast<float>(dy);
        tap[2] = static_cast<float>(s);
        tap[3] = weight;
      }
    }
  }
}

template <FilterKind kind>
void resolve(const AaDestination& destination) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const ResolveFilterSamples& image = targets[destination.linearLight].image;
  const ResolveFilterParameters& p = parameters;
  const float radius = kind == tent       ? p.tentRadius
                       : kind == gaussian ? p.gaussianRadius
                                          : p.blackmanHarrisRadius;
  const float sigma = kind == gaussian ? p.gaussianSigma : 0.0f;
  Taps& taps = filterTaps[kind];
  if (taps.radius != radius || taps.sigma != sigma || taps.image != &image) {
    reckonTaps(taps, kind, radius, sigma, image);
  }
  beginScreenPass(pass.program, destination.framebuffer, {0, 0, image.size, image.size}, 0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, image.texture);
  gl.glUniform1i(pass.tapCount, taps.count);
  gl.glUniform4fv(pass.taps, taps.count, taps.values);
  endScreenPass();
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
}

void release() {
  for (MultisampleTarget& target : targets) releaseTarget(target);
  for (Taps& taps : filterTaps) taps = Taps{};
  if (pass.program == 0) return;
  shaderEntryPoints.glDeleteProgram(pass.program);
  pass = ResolvePass{};
}

float heldRadius(float pixels) { return std::clamp(pixels, 0.25f, largestResolveRadius); }

}  // namespace

const ResolveFilterParameters& resolveFilterParameters() { return parameters; }

void setTentRadius(float pixels) { parameters.tentRadius = heldRadius(pixels); }

void setGaussian(float sigmaPixels, float radiusPixels) {
  parameters.gaussianRadius = heldRadius(radiusPixels);
  parameters.gaussianSigma = std::clamp(sigmaPixels, 0.05f, parameters.gaussianRadius);
}

void setBlackmanHarrisRadius(float pixels) { parameters.blackmanHarrisRadius = heldRadius(pixels); }

float tentWeight(float distance, float radius) {
  return distance < radius ? 1.0f - distance / radius : 0.0f;
}

float gaussianWeight(float distance, float sigma, float radius) {
  return distance < radius ? std::exp(-distance * distance / (2.0f * sigma * sigma)) : 0.0f;
}

float blackmanHarrisWeight(float distance, float radius) {
  if (distance >= radius) return 0.0f;
  const float t = 3.14159265f * (1.0f + distance / radius);
  return 0.35875f - 0.48829f * std::cos(t) + 0.14128f * std::cos(2.0f * t) -
         0.01168f * std::cos(3.0f * t);
}

const ResolveFilterSamples& resolveFilterSamples(bool linearLight) {
  return targets[linearLight].image;
}

const AaModeUnit msaaTentModeUnit = {available, prepare, draw, resolve<tent>, release};
const AaModeUnit msaaGaussianModeUnit = {available, prepare, draw, resolve<gaussian>, release};
const AaModeUnit msaaBlackmanHarrisModeUnit = {available, prepare, draw, resolve<blackmanHarris>,
                                               release};
