// taa on llvmpipe: converged on the still edge pattern it comes near ssaa3's edge error bound;
// a resize or a jump starts its history again; and where the motion says a pixel came
// from outside the target, it shows this frame's sample alone.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/edge_metrics.h"
#include "lab/edge_pattern_drawing.h"
#include "lab/lab.h"
#include "lab/temporal_aa.h"
#include "shader/shader_program.h"
#include "shader/shader_renderer.h"
#include "support/image.h"
#include "lab_window.h"

namespace {

using test_support::Image;
using test_support::SavedOnFailure;

// White over the whole target and a black triangle whose long edge runs from the bottom
// left near the top right, both at depth 0.5, so that every pixel has a point to follow;
// shifted by the pass's jitter.
const char* const slantVertexShaderBody = R"glsl(
uniform vec2 jitter;
void main() {
  vec2 corners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0),
                            vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
  vec2 slant[3] = vec2[3](vec2(-1.0, -1.3), vec2(1.0, 0.9), vec2(-1.0, 1.0));
  vec2 corner = gl_VertexID < 6 ? corners[gl_VertexID] : slant[gl_VertexID - 6];
  gl_Position = vec4(corner + jitter, 0.0, 1.0);
}
)glsl";

const char* const slantFragmentShaderBody = R"glsl(
uniform vec3 colour;
out vec4 fragmentColour;
void main() { fragmentColour = vec4(colour, 1.0); }
)glsl";

struct Slant {
  GLuint program = 0;
  GLuint vertexArray = 0;
  float shiftX = 0.0f;  // the motion it claims: a move along x, in clip units
};

void drawSlant(GLuint framebuffer, GLsizei size, const void* context) {
  const auto& slant = *static_cast<const Slant*>(context);
  const ShaderEntryPoints& gl = shaderEntryPoints;
  beginSubjectPass(framebuffer, size);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  gl.glUseProgram(slant.program);
  useOffscreenJitter(gl.glGetUniformLocation(slant.program, "jitter"));
  const GLint colour = gl.glGetUniformLocation(slant.program, "colour");
  gl.glBindVertexArray(slant.vertexArray);
  const float white[] = {1, 1, 1};
  const float black[] = {0, 0, 0};
  gl.glUniform3fv(colour, 1, white);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  gl.glUniform3fv(colour, 1, black);
  glDrawArrays(GL_TRIANGLES, 6, 3);
  gl.glBindVertexArray(0);
  gl.glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

void slantClipFromObject(const void* context, float matrix[16]) {
  const auto& slant = *static_cast<const Slant*>(context);
  for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
  matrix[12] = slant.shiftX;
}

// Pixels neither black nor white: one sample a pixel makes none.
int partialPixels(const Image& image, int fromX, int toX) {
  int partial = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = fromX; x < toX; ++x) {
      const int red = image.at(x, y).r;
      if (red != 0 && red != 255) ++partial;
    }
  }
  return partial;
}

class TemporalAaTest : public test_support::LabWindowTest {
 protected:
  // Measured against the edge pattern's reference of encoded values: drawn so too.
  void SetUp() override {
    LabWindowTest::SetUp();
    labState.linearLight = false;
    resetTemporalHistory();
  }

  void TearDown() override {
    labState.linearLight = LabState{}.linearLight;
    LabWindowTest::TearDown();
  }

  // Four cycles of the jitter: the history converged.
  static Image converged(const AaSubject& subject) {
    const int frames = 4 * temporalParameters().phases;
    for (int frame = 1; frame < frames; ++frame) renderLabImage(aaTaa, subject);
    return test_support::readTextureImage(renderLabImage(aaTaa, subject));
  }
};

// The clamp costs a still image some accuracy: a sliver of the fan that a phase's samples
// all miss has a white 3 x 3 range, and loses its history there. Converged, the error
// flickers with the phase about ssaa3's bound (0.060 to 0.074 on llvmpipe, 0.066 on the
// mean, 0.056 without the clamp); the mean over a cycle holds the bound of 8 samples.
TEST_F(TemporalAaTest, ConvergedOnTheStillPatternItComesNearSsaa3sBound) {
  ASSERT_TRUE(createEdgePattern(ShaderDialect::desktopCore));
  const AaSubject pattern = edgePatternSubject();
  const std::vector<ReferencePixel> reference =
      supersampledReference(imageSize, pattern.draw, pattern.context);
  ASSERT_FALSE(reference.empty());
  const Image first = test_support::readTextureImage(renderLabImage(aaTaa, pattern));
  converged(pattern);
  const int phases = temporalParameters().phases;
  double sum = 0;
  int worstSolid = 0;
  for (int phase = 0; phase < phases; ++phase) {
    const Image image = test_support::readTextureImage(renderLabImage(aaTaa, pattern));
    const PatternError error = patternError(&image.pixels[0].r, 4, reference, imageSize);
    sum += error.partialRms;
    worstSolid = std::max(worstSolid, error.solidLargestSteps);
  }
  const double mean = sum / phases;
  const double single = patternError(&first.pixels[0].r, 4, reference, imageSize).partialRms;
  std::cout << "taa, " << phases << " phases: pattern RMS " << mean
            << " converged, the mean of a cycle (bound for ssaa3 " << edgeErrorBound(9)
            << ", for 8 samples " << edgeErrorBound(8) << "), " << single
            << " at its first frame\n";
  EXPECT_LE(mean, edgeErrorBound(8));
  EXPECT_GT(single, edgeErrorBound(2));
  EXPECT_LE(worstSolid, 1);
  releaseEdgePattern();
}

struct RestartCase {
  const char* name;
  bool resize;
  float shiftX;
  // Columns that must show this frame's samples alone, and after them the ones that
  // must still show the history.
  int rawColumns;
};

TEST_F(TemporalAaTest, AResizeOrAJumpRestartsTheHistoryAndNothingIsReadFromOutsideIt) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  Slant slant;
  slant.program = buildShaderProgram(
      ShaderDialect::desktopCore, slantVertexShaderBody, slantFragmentShaderBody,
      {"slant's vertex shader", "slant's fragment shader", "slant's program"});
  ASSERT_NE(slant.program, 0u);
  gl.glGenVertexArrays(1, &slant.vertexArray);
  const AaSubject subject = {drawSlant, &slant, slantClipFromObject};
  // A shift of 0.2 (25.6 pixels) is motion; one of 0.5 a jump.
  const RestartCase cases[] = {
      {"a resize", true, 0.0f, imageSize},
      {"a jump", false, 0.5f, imageSize},
      {"a move from outside", false, 0.2f, 24},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.name);
    resetTemporalHistory();
    slant.shiftX = 0.0f;
    const Image before = converged(subject);
    EXPECT_GT(partialPixels(before, 0, imageSize), 200);
    if (c.resize) appState.windowWidth = 640;
    slant.shiftX = c.shiftX;
    const Image after = test_support::readTextureImage(renderLabImage(aaTaa, subject));
    appState.windowWidth = 800;
    SavedOnFailure saved(after, std::string("taa-after-") + c.name);
    EXPECT_EQ(partialPixels(after, 0, c.rawColumns), 0) << saved.path();
    if (c.rawColumns < imageSize) {
      EXPECT_GT(partialPixels(after, c.rawColumns + 8, imageSize), 100) << saved.path();
    }
  }
  gl.glDeleteVertexArrays(1, &slant.vertexArray);
  gl.glDeleteProgram(slant.program);
}

}  // namespace
