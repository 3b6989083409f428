// The wider resolve filters against a resolve of the same samples on the CPU: every
// sample of the multisample texture read back into a float target, weighed by its
// distance from each pixel's centre as each filter states it, at the driver's own sample
// positions.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/edge_pattern_drawing.h"
#include "lab/lab.h"
#include "lab/lab_entry_points.h"
#include "lab/resolve_filters.h"
#include "shader/screen_pass.h"
#include "support/image.h"
#include "lab_window.h"

namespace {

using test_support::Image;
using test_support::SavedOnFailure;

// Sample `sample` of each texel into a float target: decoded where the texture is sRGB.
const char* const sampleFragmentShaderBody = R"glsl(
uniform sampler2DMS samples;
uniform int sample;
out vec4 fragmentColour;
void main() { fragmentColour = texelFetch(samples, ivec2(gl_FragCoord.xy), sample); }
)glsl";

constexpr double pi = 3.14159265358979;

// The weight of a sample `distance` pixels from a pixel's centre. Weights are not normalised,
// since the caller divides by their total. The tent falls in a straight line, so a sample at half
// its radius weighs 0.5.
double weight(int mode, double distance) {
  const ResolveFilterParameters& p = resolveFilterParameters();
  if (mode == aaMsaaTent) return std::max(0.0, 1.0 - distance / p.tentRadius);
  if (mode == aaMsaaGaussian) {
    const double sigma = p.gaussianSigma;
    return distance < p.gaussianRadius ? std::exp(-distance * distance / (2 * sigma * sigma)) : 0;
  }
  // The cosine sum is periodic and would rise again past the radius, so it is cut off here. At
  // distance 0, t is pi and the terms add up to 0.35875 + 0.48829 + 0.14128 + 0.01168 = 1; at the
  // radius t is 2 pi and about 0.00006 is left.
  if (distance >= p.blackmanHarrisRadius) return 0;
  const double t = pi * (1 + distance / p.blackmanHarrisRadius);
  return 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
}

// The sRGB encoding of a linear value from 0 to 1, with its straight part near black: 0.5 becomes
// about 0.735.
double encoded(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

class ResolveFilterTest : public test_support::LabWindowTest {
 protected:
  void TearDown() override {
    // Done here and not at the end of the test, because a failed ASSERT leaves the test's body
    // early.
    labState.linearLight = false;
    LabWindowTest::TearDown();
  }

  // Every sample's red of the image, [sample][y * size + x], read back through a float
  // target; and the driver's positions of the samples.
  static std::vector<std::vector<float>> samplesOf(const ResolveFilterSamples& image,
                                                   std::vector<float>& positions) {
    const ShaderEntryPoints& gl = shaderEntryPoints;
    const ExtensionEntryPoints& fbo = extensionEntryPoints;
    const GLsizei size = image.size;
    // Sample positions are those of the bound framebuffer, so the multisample one is bound before
    // the query. Each sample gives x then y, from 0 to 1 within its pixel.
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, image.framebuffer);
    positions.assign(static_cast<std::size_t>(2 * image.samples), 0.0f);
    for (int s = 0; s < image.samples; ++s) {
      labEntryPoints.glGetMultisamplefv(GL_SAMPLE_POSITION, static_cast<GLuint>(s),
                                        &positions[static_cast<std::size_t>(2 * s)]);
    }
    GLuint floats = 0;
    glGenTextures(1, &floats);
    glBindTexture(GL_TEXTURE_2D, floats);
    // Float texels keep decoded values from being rounded to 8 bits before the CPU weighs them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, size, size, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint framebuffer = 0;
    fbo.glGenFramebuffers(1, &framebuffer);
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, floats, 0);
    const GLuint program = buildScreenPass(
        ShaderDialect::desktopCore, sampleFragmentShaderBody,
        {"sample reader's vertex shader", "sample reader's fragment shader",
         "sample reader's program"});
    std::vector<std::vector<float>> reds;
    std::vector<float> rgba(static_cast<std::size_t>(4 * size * size));
    for (int s = 0; s < image.samples; ++s) {
      beginScreenPass(program, framebuffer, {0, 0, size, size}, 0);
      glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, image.texture);
      // glUniform1i acts on the program in use, so the sample's index is set between the pass's
      // begin and end.
      gl.glUniform1i(gl.glGetUniformLocation(program, "sample"), s);
      endScreenPass();
      glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
      // Bound again so that the read below does not depend on what the pass leaves bound.
      fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, rgba.data());
      std::vector<float> red(static_cast<std::size_t>(size * size));
      // Red alone is enough for a pattern in black and white.
      for (std::size_t i = 0; i < red.size(); ++i) red[i] = rgba[4 * i];
      reds.push_back(std::move(red));
    }
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteProgram(program);
    fbo.glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &floats);
    return reds;
  }
};

struct FilterCase {
  int mode;
  bool linearLight;
};

// Draws the pattern through each filter, then recomputes every pixel from the samples that drawing
// left and compares the two. A second count checks that the filter's image really departs from
// plain msaa's.
TEST_F(ResolveFilterTest, EachFilterIsTheWeightedMeanOfTheSamplesAroundAPixel) {
  for (const int mode : {aaMsaaTent, aaMsaaGaussian, aaMsaaBlackmanHarris}) {
    ASSERT_TRUE(labState.available[mode]) << labState.unavailableReason[mode];
  }
  const FilterCase cases[] = {
      {aaMsaaTent, false},     {aaMsaaGaussian, false}, {aaMsaaBlackmanHarris, false},
      {aaMsaaTent, true},      {aaMsaaBlackmanHarris, true},
  };
  ASSERT_TRUE(createEdgePattern(ShaderDialect::desktopCore));
  labState.linearLight = false;
  // Rendered once, in gamma, before the cases, and compared with each of them.
  const Image box = test_support::readTextureImage(renderLabImage(aaMsaa, edgePatternSubject()));
  for (const FilterCase& c : cases) {
    const std::string name =
        std::string(aaModes[c.mode].name) + " in " + labColourSpaceWords(c.linearLight);
    SCOPED_TRACE(name);
    labState.linearLight = c.linearLight;
    const Image shown =
        test_support::readTextureImage(renderLabImage(c.mode, edgePatternSubject()));
    SavedOnFailure saved(shown, "resolve-filter-" + name);
    std::vector<float> positions;
    // Fetched after the drawing above, so that the samples read are the ones `shown` was resolved
    // from.
    const ResolveFilterSamples& image = resolveFilterSamples(c.linearLight);
    const std::vector<std::vector<float>> samples = samplesOf(image, positions);
    ASSERT_GE(samples.size(), 2u);
    const int size = image.size;
    // Pixels looked at on each side. A sample four pixels away lies at least 3.5 from the centre,
    // so this is enough while no filter's radius exceeds 3.5; samples inside the reach but outside
    // the radius just weigh 0.
    const int reach = 3;
    int worst = 0;
    int wider = 0;  // pixels the filter takes apart from the blit's box
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        double sum = 0;
        double total = 0;
        // Clamped to the image: at y = 0 only rows 0 to 3 count, and dividing by the total makes
        // up for the missing ones.
        for (int qy = std::max(0, y - reach); qy <= std::min(size - 1, y + reach); ++qy) {
          for (int qx = std::max(0, x - reach); qx <= std::min(size - 1, x + reach); ++qx) {
            for (std::size_t s = 0; s < samples.size(); ++s) {
              // From the pixel's centre to the sample: one in the next pixel at position 0.25
              // gives 1 + 0.25 - 0.5 = 0.75.
              const double dx = qx + positions[2 * s] - (x + 0.5);
              const double dy = qy + positions[2 * s + 1] - (y + 0.5);
              const double w = weight(c.mode, std::hypot(dx, dy));
              sum += w * samples[s][static_cast<std::size_t>(qy * size + qx)];
              total += w;
            }
          }
        }
        const double mean = sum / total;
        // The mean is taken first and encoded after, so a half comes to 127.5 in gamma but about
        // 187.5 in linear light.
        const double expected = 255 * (c.linearLight ? encoded(mean) : mean);
        const int stored = shown.at(x, y).r;
        // Rounded up, so being 1.2 steps off counts as 2; the small subtraction keeps
        // floating-point noise from turning an exact 1 into 2.
        worst = std::max(worst, static_cast<int>(std::ceil(std::abs(stored - expected) - 1e-6)));
        if (std::abs(stored - box.at(x, y).r) > 1) ++wider;
      }
    }
    EXPECT_LE(worst, 1) << saved.path();
    EXPECT_GT(wider, 1000) << saved.path();
    std::cout << name << ": within " << worst << " step(s) of the CPU's resolve; " << wider
              << " pixels apart from the blit's\n";
  }
  releaseEdgePattern();
}

}  // namespace
