// Tests of the textured cube: each face, seen from outside with back faces culled, shows
// the whole texture once and unmirrored; wireframe shows each face's split; the cube
// leaves the texture unbound and the colour white.
#define GL_GLEXT_PROTOTYPES
#include "fixed/cube.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>

#include "desktop/startup.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "support/gl_objects.h"
#include "support/gl_state_guard.h"
#include "support/image.h"
#include "support/program_state.h"

namespace {

using test_support::SavedOnFailure;

using test_support::GlStateGuard;

using test_support::Image;
using test_support::Rgba;

constexpr int targetSize = 64;

// Texel colours by texture corner: (s, t) = (0, 0), (1, 0), (0, 1), (1, 1).
constexpr Rgba quadrantColours[4] = {
    {255, 0, 0, 255},    // red
    {0, 255, 0, 255},    // green
    {0, 0, 255, 255},    // blue
    {255, 255, 0, 255},  // yellow
};
constexpr Rgba background = {0, 0, 0, 255};

bool sameColour(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string describe(const Rgba& pixel) {
  std::ostringstream text;
  text << "(" << int{pixel.r} << ", " << int{pixel.g} << ", " << int{pixel.b} << ")";
  return text.str();
}

// The test's own colour and depth target, and a 2 x 2 texture with one colour per
// quadrant, set as the render texture.
class CubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::resetAppStateKeepingFboSupported();

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, quadrantColours);
    glBindTexture(GL_TEXTURE_2D, 0);
    appState.renderTexture = texture;

    targets.makeColourDepthFramebuffer(targetSize);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // The program's fixed state, light included; the modulated texels are then the
    // texture's own colours when lighting is off.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setUpGlState();
    glViewport(0, 0, targetSize, targetSize);
  }

  void TearDown() override {
    glDeleteTextures(1, &texture);
    test_support::resetAppStateKeepingFboSupported();
  }

  // The cube seen from `eye` toward its centre, `up` pointing up in the picture.
  Image drawCubeFrom(const GLdouble* eye, const GLdouble* up) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 0.5, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], 0, 0, 0, up[0], up[1], up[2]);
    drawTexturedCube();
    return test_support::readFramebufferPixels(0, 0, targetSize, targetSize);
  }

  GLuint texture = 0;
  test_support::GlObjects targets;
  GlStateGuard glState;
};

struct FaceView {
  const char* face;
  GLdouble normal[3];
  GLdouble up[3];  // the face's t direction
};

const FaceView faceViews[] = {
    {"+z", {0, 0, 1}, {0, 1, 0}},  {"+x", {1, 0, 0}, {0, 1, 0}},  {"+y", {0, 1, 0}, {0, 0, -1}},
    {"-x", {-1, 0, 0}, {0, 1, 0}}, {"-y", {0, -1, 0}, {0, 0, 1}}, {"-z", {0, 0, -1}, {0, 1, 0}},
};

// The pixel that shows a point of the face nearest the viewer, given as fractions of
// the face from its lower left as the viewer sees it. The face lies 2 units in front of
// an eye 3 units from the centre, with a 60-degree field of view.
int pixelAt(double fraction) {
  const double facePosition = 2.0 * fraction - 1.0;
  // tan(30 degrees) is 1 / sqrt(3).
  const double normalised = facePosition * std::sqrt(3.0) / 2.0;
  return static_cast<int>(std::floor((normalised + 1.0) * 0.5 * targetSize));
}

struct LightingCase {
  const char* name;
  bool lighting;
};

void PrintTo(const LightingCase& lighting, std::ostream* out) { *out << lighting.name; }

class CubeFaceTest : public CubeTest, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(CubeFaceTest, EachFaceShowsTheWholeTextureOnceUnmirrored) {
  const bool lighting = GetParam().lighting;
  if (!lighting) glDisable(GL_LIGHTING);
  // No highlight: the lit colour is ambient plus diffuse alone.
  const GLfloat noHighlight[] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noHighlight);
  // A 4 x 4 grid over the face: a mirrored, repeated or turned texture puts some other
  // quadrant's colour under at least one point.
  constexpr double fractions[] = {0.125, 0.375, 0.625, 0.875};
  for (const FaceView& view : faceViews) {
    SCOPED_TRACE(view.face);
    const GLdouble eye[3] = {3 * view.normal[0], 3 * view.normal[1], 3 * view.normal[2]};
    const Image image = drawCubeFrom(eye, view.up);
    SavedOnFailure shown(image, std::string("cube-face") + view.face + "-" + GetParam().name);
    for (double u : fractions) {
      for (double v : fractions) {
        const Rgba& texel = quadrantColours[(u < 0.5 ? 0 : 1) + (v < 0.5 ? 0 : 2)];
        const Rgba& pixel = image.at(pixelAt(u), pixelAt(v));
        if (lighting) {
          // Lit head-on by the light from the upper left front: about 0.8 of each texel
          // channel. A normal turned inward would leave only the ambient 0.4.
          const int litChannels[] = {pixel.r, pixel.g, pixel.b};
          const int texelChannels[] = {texel.r, texel.g, texel.b};
          for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(litChannels[channel], texelChannels[channel] * 0.804, 6)
                << "at " << u << ", " << v << ": " << describe(pixel) << " for texel "
                << describe(texel) << "; see " << shown.path();
          }
        } else {
          EXPECT_TRUE(sameColour(pixel, texel))
              << "at " << u << ", " << v << ": " << describe(pixel) << " instead of "
              << describe(texel) << "; see " << shown.path();
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lighting, CubeFaceTest,
                         ::testing::Values(LightingCase{"unlit", false}, LightingCase{"lit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeTest, EveryFaceIsHiddenFromInside) {
  // From the centre every face turns its back to the eye.
  glDisable(GL_LIGHTING);
  const GLdouble eye[3] = {0, 0, 0.01};
  const GLdouble up[3] = {0, 1, 0};
  const Image image = drawCubeFrom(eye, up);
  int drawn = 0;
  for (const Rgba& pixel : image.pixels) drawn += sameColour(pixel, background) ? 0 : 1;
  EXPECT_EQ(drawn, 0) << "see " << test_support::saveImage(image, "cube-from-inside");
}

TEST_F(CubeTest, WireframeSplitsEachFaceFromItsFirstCornerToItsThird) {
  // The +z face's split runs from (1, 1, 1) to (-1, -1, 1): through the upper right and
  // lower left quarters, not the other two.
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const GLdouble eye[3] = {0, 0, 3};
  const GLdouble up[3] = {0, 1, 0};
  const Image image = drawCubeFrom(eye, up);
  const auto lineNear = [&](double u, double v) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (!sameColour(image.at(pixelAt(u) + dx, pixelAt(v) + dy), background)) return true;
      }
    }
    return false;
  };
  SavedOnFailure shown(image, "cube-wireframe");
  EXPECT_TRUE(lineNear(0.75, 0.75)) << "see " << shown.path();
  EXPECT_TRUE(lineNear(0.25, 0.25)) << "see " << shown.path();
  EXPECT_FALSE(lineNear(0.75, 0.25)) << "see " << shown.path();
  EXPECT_FALSE(lineNear(0.25, 0.75)) << "see " << shown.path();
}

TEST_F(CubeTest, LeavesTheTextureUnboundAndTheColourWhite) {
  glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
  const GLdouble eye[3] = {2, 3, 4};
  const GLdouble up[3] = {0, 1, 0};
  drawCubeFrom(eye, up);
  GLint boundTexture = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  EXPECT_EQ(boundTexture, 0);
  GLfloat colour[4] = {0, 0, 0, 0};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[1], 1.0f);
  EXPECT_EQ(colour[2], 1.0f);
  EXPECT_EQ(colour[3], 1.0f);
}

}  // namespace
