// The lab in linear light against gamma: a half-covered column averaged in each, the
// images of both spaces alike wherever coverage is whole, and the loupe showing an sRGB
// texture's stored texels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/app_state.h"
#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/edge_pattern_drawing.h"
#include "lab/lab.h"
#include "shader/shader_program.h"
#include "support/image.h"
#include "lab_window.h"

namespace {

using test_support::Image;
using test_support::Rgba;
using test_support::SavedOnFailure;

const char* const columnVertexShaderBody = R"glsl(
uniform float edge;  // clip x of the black rectangle's right side
void main() {
  // Two triangles: (0, 0) (1, 0) (0, 1) and (1, 0) (1, 1) (0, 1).
  int id = gl_VertexID;
  vec2 corner = vec2(id == 1 || id == 3 || id == 4 ? 1.0 : 0.0, id == 2 || id >= 4 ? 1.0 : 0.0);
  gl_Position = vec4(mix(-1.0, edge, corner.x), mix(-1.0, 1.0, corner.y), 0.0, 1.0);
}
)glsl";

const char* const columnFragmentShaderBody = R"glsl(
out vec4 fragmentColour;
void main() { fragmentColour = vec4(0.0, 0.0, 0.0, 1.0); }
)glsl";

// Black from the left side up to a share of column `column`, white beyond, at any size.
struct Column {
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLint edge = -1;
  int column = 0;
  double covered = 0.5;  // the share of the column's width that is black
};

void drawColumn(GLuint framebuffer, GLsizei size, const void* context) {
  const auto& column = *static_cast<const Column*>(context);
  const ShaderEntryPoints& gl = shaderEntryPoints;
  beginSubjectPass(framebuffer, size);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  gl.glUseProgram(column.program);
  const double x = (column.column + column.covered) / renderTargetSize;
  gl.glUniform1f(column.edge, static_cast<float>(2.0 * x - 1.0));
  gl.glBindVertexArray(column.vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  gl.glBindVertexArray(0);
  gl.glUseProgram(0);
}

// What a pixel `white` of whose samples are white stores: in gamma the share itself, in
// linear light the share encoded.
int expectedStep(double white, bool linearLight) {
  const double value = !linearLight       ? white
                       : white <= 0.0031308 ? 12.92 * white
                                            : 1.055 * std::pow(white, 1.0 / 2.4) - 0.055;
  return static_cast<int>(std::lround(255.0 * value));
}

class LinearLightTest : public test_support::LabWindowTest {
 protected:
  void SetUp() override {
    LabWindowTest::SetUp();
    ASSERT_TRUE(labState.linearLightAvailable) << labState.linearLightUnavailableReason;
  }

  void TearDown() override {
    labState.linearLight = LabState{}.linearLight;
    LabWindowTest::TearDown();
  }

  static Image image(int mode, const AaSubject& subject, bool linearLight) {
    labState.linearLight = linearLight;
    return test_support::readTextureImage(renderLabImage(mode, subject));
  }
};

struct ColumnCase {
  int mode;
  // The black share of the column: a half where the samples allow it; ssaa3's three
  // columns of samples a pixel cannot be halved, so a third of them.
  double covered;
  double whiteSamples;
};

TEST_F(LinearLightTest, APartlyCoveredColumnAveragesLinearLightOrEncodedValues) {
  const ColumnCase cases[] = {
      {aaMsaa, 0.5, 0.5},
      {aaSsaa2, 0.5, 0.5},
      {aaSsaa3, 1.0 / 3.0, 2.0 / 3.0},
      {aaSsaa4, 0.5, 0.5},
  };
  const ShaderEntryPoints& gl = shaderEntryPoints;
  Column column;
  column.program = buildShaderProgram(ShaderDialect::desktopCore, columnVertexShaderBody,
                                      columnFragmentShaderBody,
                                      {"column's vertex shader", "column's fragment shader",
                                       "column's program"});
  ASSERT_NE(column.program, 0u);
  column.edge = gl.glGetUniformLocation(column.program, "edge");
  gl.glGenVertexArrays(1, &column.vertexArray);
  column.column = 100;
  for (const ColumnCase& c : cases) {
    column.covered = c.covered;
    for (const bool linearLight : {false, true}) {
      const std::string name = std::string(aaModes[c.mode].name) + " in " +
                               labColourSpaceWords(linearLight);
      SCOPED_TRACE(name);
      const Image shown = image(c.mode, {drawColumn, &column}, linearLight);
      SavedOnFailure saved(shown, "linear-light-column-" + name);
      const int expected = expectedStep(c.whiteSamples, linearLight);
      int lowest = 255;
      int highest = 0;
      for (int y = 0; y < shown.height; ++y) {
        const Rgba& pixel = shown.at(column.column, y);
        for (const int step : {pixel.r, pixel.g, pixel.b}) {
          lowest = std::min(lowest, step);
          highest = std::max(highest, step);
        }
      }
      EXPECT_GE(lowest, expected - 1) << saved.path();
      EXPECT_LE(highest, expected + 1) << saved.path();
      std::cout << name << ": column " << column.column << " reads " << lowest << " to "
                << highest << " (" << expected << " expected)\n";
      // Solid on either side.
      EXPECT_EQ(shown.at(column.column - 1, 128).r, 0) << saved.path();
      EXPECT_EQ(shown.at(column.column + 1, 128).r, 255) << saved.path();
    }
  }
  gl.glDeleteVertexArrays(1, &column.vertexArray);
  gl.glDeleteProgram(column.program);
}

// Pixels where the two spaces differ by more than a step: `partial` counts those that are
// neither black nor white in gamma, `solid` those that are.
struct Differences {
  int partial = 0;
  int solid = 0;
};

Differences differences(const Image& gamma, const Image& linear) {
  Differences found;
  for (std::size_t i = 0; i < gamma.pixels.size(); ++i) {
    const Rgba& a = gamma.pixels[i];
    const Rgba& b = linear.pixels[i];
    const int step = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    if (step <= 1) continue;
    const bool solid = (a.r == 0 || a.r == 255) && a.r == a.g && a.g == a.b;
    (solid ? found.solid : found.partial) += 1;
  }
  return found;
}

TEST_F(LinearLightTest, TheSpacesDifferOnlyWhereCoverageIsPartial) {
  ASSERT_TRUE(createEdgePattern(ShaderDialect::desktopCore));
  for (const int mode : {aaMsaa, aaSsaa2, aaSsaa3, aaSsaa4}) {
    SCOPED_TRACE(aaModes[mode].name);
    const Image gamma = image(mode, edgePatternSubject(), false);
    const Image linear = image(mode, edgePatternSubject(), true);
    SavedOnFailure saved(linear, std::string("linear-light-pattern-") + aaModes[mode].name);
    const Differences found = differences(gamma, linear);
    EXPECT_EQ(found.solid, 0) << saved.path();
    EXPECT_GT(found.partial, 1000) << saved.path();
  }
  releaseEdgePattern();
  // One sample a pixel covers each pixel wholly: the shaded model is the same in both
  // spaces, its colour decoded for the sRGB target that encodes it again.
  const ModelTurn turn = modelTurnAt(3.0f);
  const Image gamma = image(aaOff, modelSubject(turn), false);
  const Image linear = image(aaOff, modelSubject(turn), true);
  SavedOnFailure saved(linear, "linear-light-model-off");
  const Differences found = differences(gamma, linear);
  EXPECT_EQ(found.solid + found.partial, 0) << saved.path();
}

TEST_F(LinearLightTest, TheLoupeShowsTheSrgbTexelsAsStored) {
  const ModelTurn turn = modelTurnAt(3.0f);
  setLabModeA(aaSsaa4);
  labState.linearLight = true;
  labState.loupe = true;
  const Image frame = windowFrame(turn, 800);
  const Image texture = test_support::readTextureImage(labImageTexture(labHalfA));
  labState.loupe = false;
  constexpr int inset = loupeInsetSize;
  constexpr int zoom = defaultLoupeZoom;
  const int left = 800 - inset - 8;
  constexpr int bottom = 24;
  SavedOnFailure saved(frame, "linear-light-loupe");
  int differing = 0;
  for (int y = 0; y < inset; ++y) {
    for (int x = 0; x < inset; ++x) {
      const Rgba& shown = frame.at(left + x, bottom + y);
      const Rgba& texel = texture.at(labState.loupeX + x / zoom, labState.loupeY + y / zoom);
      const int step = std::max(
          {std::abs(shown.r - texel.r), std::abs(shown.g - texel.g), std::abs(shown.b - texel.b)});
      differing += step > 1 ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0) << saved.path();
}

}  // namespace
