// The shader renderer against the fixed-function one: both draw the same turn of the
// model into their render textures, one in this binary's compatibility window, one in
// a GL 3.3 core window beside it, and the two images must agree.
#include "shader/shader_renderer.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "desktop/input.h"
#include "desktop/startup.h"
#include "fixed/renderer.h"
#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/shader_entry_points.h"
#include "shader/renderer.h"
#include "support/image.h"
#include "support/lab_picture.h"

namespace {

using test_support::Image;
using test_support::isWhite;
using test_support::Rgba;
using test_support::SavedOnFailure;

using BackgroundTest = bool (*)(const Rgba& pixel);

// The window's black; the off-screen target's white is the support's isWhite.
bool isBlack(const Rgba& pixel) { return pixel.r <= 5 && pixel.g <= 5 && pixel.b <= 5; }

// Within one pixel of a change between background and model, in either image: there
// the two rasterisations may cover a pixel differently by a fraction.
bool nearEdge(const Image& a, const Image& b, int x, int y, BackgroundTest isBackground) {
  for (const Image* image : {&a, &b}) {
    const bool background = isBackground(image->at(x, y));
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= image->width || ny >= image->height) continue;
        if (isBackground(image->at(nx, ny)) != background) return true;
      }
    }
  }
  return false;
}

struct Agreement {
  double rms;                 // over every channel of every pixel, in units of full scale
  int maxStepsAwayFromEdges;  // the largest channel difference off the outline, in 1/255
  int modelPixels;            // not background in the fixed-function image
};

Agreement compare(const Image& fixed, const Image& shaded, BackgroundTest isBackground) {
  double sumOfSquares = 0;
  Agreement agreement{0, 0, 0};
  for (int y = 0; y < fixed.height; ++y) {
    for (int x = 0; x < fixed.width; ++x) {
      const Rgba& a = fixed.at(x, y);
      const Rgba& b = shaded.at(x, y);
      const int differences[] = {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)};
      for (int d : differences) sumOfSquares += (d / 255.0) * (d / 255.0);
      if (!nearEdge(fixed, shaded, x, y, isBackground)) {
        agreement.maxStepsAwayFromEdges = std::max(
            {agreement.maxStepsAwayFromEdges, differences[0], differences[1], differences[2]});
      }
      agreement.modelPixels += isBackground(a) ? 0 : 1;
    }
  }
  agreement.rms = std::sqrt(sumOfSquares / (3.0 * fixed.width * fixed.height));
  return agreement;
}

class ShaderRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ostringstream quiet;
    std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());

    // The binary's window has been through the program's start-up.
    compatibilityWindow = glutGetWindow();

    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);
    glutInitWindowPosition(900, 100);
    coreWindow = glutCreateWindow("msaa-cube tests, core profile");
    glutDisplayFunc([] {});
    glutInitContextVersion(1, 0);
    glutInitContextProfile(GLUT_COMPATIBILITY_PROFILE);
    loadedEntryPoints = loadShaderEntryPoints();
    builtRenderer =
        loadedEntryPoints && createShaderRenderer(ShaderDialect::desktopCore, shaderTargets);

    std::cout.rdbuf(previous);
    glutSetWindow(compatibilityWindow);
  }

  static void TearDownTestSuite() {
    glutSetWindow(coreWindow);
    releaseShaderRenderer();
    releaseRenderTargets(shaderTargets);
    glutDestroyWindow(coreWindow);
    glutSetWindow(compatibilityWindow);
    releaseRenderTargets(appState);
  }

  void SetUp() override {
    ASSERT_TRUE(loadedEntryPoints) << "the GL 3.3 entry points are missing";
    ASSERT_TRUE(builtRenderer) << "the shader renderer did not build (see its [ERROR] line)";
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  void TearDown() override {
    appState.msaaEnabled = true;
    appState.drawMode = 0;
  }

  // The fixed-function image: the draw mode is applied as the D key applies it.
  static Image fixedImage(const ModelTurn& turn, int drawMode) {
    glutSetWindow(compatibilityWindow);
    appState.drawMode = 0;
    for (int i = 0; i < drawMode; ++i) onKey('d', 0, 0);
    renderToTexture(fixedFunctionRenderer, appState, turn);
    Image image = test_support::readTextureImage(appState.renderTexture);
    while (appState.drawMode != 0) onKey('d', 0, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "fixed-function frame";
    return image;
  }

  static Image shaderImage(const ModelTurn& turn, int drawMode) {
    glutSetWindow(coreWindow);
    appState.drawMode = drawMode;
    renderToTexture(shaderRenderer, shaderTargets, turn);
    Image image = test_support::readTextureImage(shaderTargets.renderTexture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "shader frame";
    appState.drawMode = 0;
    glutSetWindow(compatibilityWindow);
    return image;
  }

  static int compatibilityWindow;
  static int coreWindow;
  static bool loadedEntryPoints;
  static bool builtRenderer;
  // The core window's own render targets; the compatibility window's are the program's,
  // in appState.
  static RenderTargets shaderTargets;
};

int ShaderRendererTest::compatibilityWindow = 0;
int ShaderRendererTest::coreWindow = 0;
bool ShaderRendererTest::loadedEntryPoints = false;
bool ShaderRendererTest::builtRenderer = false;
RenderTargets ShaderRendererTest::shaderTargets{};

struct AgreementCase {
  const char* name;
  float seconds;
  bool msaa;
  int drawMode;
  int minModelPixels;
  // Lines and points of one pixel land on a neighbouring pixel now and then, so their
  // steps are not bounded; their RMS is.
  int maxStepsAwayFromEdges;
};

constexpr double maxRms = 0.01;

TEST_F(ShaderRendererTest, OffScreenImagesOfBothRenderersAgree) {
  const AgreementCase cases[] = {
      {"start", 0.0f, true, 0, 10000, 3},         {"turned", 7.5f, true, 0, 10000, 3},
      {"highlight", 21.0f, true, 0, 10000, 3},    {"aliased", 13.0f, false, 0, 10000, 3},
      {"an hour in", 3600.0f, true, 0, 10000, 3}, {"wireframe", 7.5f, true, 1, 10000, 255},
      {"points", 7.5f, true, 2, 2000, 255},
  };
  for (const AgreementCase& c : cases) {
    appState.msaaEnabled = c.msaa;
    const ModelTurn turn = modelTurnAt(c.seconds);
    const Image fixed = fixedImage(turn, c.drawMode);
    const Image shaded = shaderImage(turn, c.drawMode);
    const Agreement agreement = compare(fixed, shaded, isWhite);
    SavedOnFailure fixedSaved(fixed, std::string("agreement-fixed-") + c.name);
    SavedOnFailure shadedSaved(shaded, std::string("agreement-shader-") + c.name);
    std::cout << c.name << ": RMS " << agreement.rms << ", largest step off the outline "
              << agreement.maxStepsAwayFromEdges << ", model pixels " << agreement.modelPixels
              << std::endl;
    EXPECT_GT(agreement.modelPixels, c.minModelPixels) << c.name << ": " << fixedSaved.path();
    EXPECT_LT(agreement.rms, maxRms)
        << c.name << ": " << fixedSaved.path() << " against " << shadedSaved.path();
    EXPECT_LE(agreement.maxStepsAwayFromEdges, c.maxStepsAwayFromEdges)
        << c.name << ": " << fixedSaved.path() << " against " << shadedSaved.path();
  }
}

// The window pass: the cube under the same camera, lit alike, showing the same texture.
// Compared between the texts at the top and the key hint at the bottom, which only the
// fixed-function window draws here.
TEST_F(ShaderRendererTest, CubesOfBothRenderersAgree) {
  constexpr int textFreeBottom = 20;
  constexpr int textFreeHeight = 540;
  const ModelTurn turn = modelTurnAt(7.5f);
  appState.cameraAngleX = 30.0f;
  appState.cameraAngleY = -20.0f;

  glutSetWindow(compatibilityWindow);
  renderToTexture(fixedFunctionRenderer, appState, turn);
  drawWindowPass(fixedFunctionRenderer);
  const Image fixed = test_support::readFramebufferPixels(0, textFreeBottom, 800, textFreeHeight);

  glutSetWindow(coreWindow);
  renderToTexture(shaderRenderer, shaderTargets, turn);
  drawCubeWithShaders();
  const Image shaded = test_support::readFramebufferPixels(0, textFreeBottom, 800, textFreeHeight);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glutSetWindow(compatibilityWindow);
  appState.cameraAngleX = 45.0f;
  appState.cameraAngleY = 45.0f;

  const Agreement agreement = compare(fixed, shaded, isBlack);
  SavedOnFailure fixedSaved(fixed, "agreement-fixed-window");
  SavedOnFailure shadedSaved(shaded, "agreement-shader-window");
  std::cout << "window: RMS " << agreement.rms << ", largest step off the outline "
            << agreement.maxStepsAwayFromEdges << ", cube pixels " << agreement.modelPixels
            << std::endl;
  EXPECT_GT(agreement.modelPixels, 100000) << fixedSaved.path();
  EXPECT_LT(agreement.rms, maxRms) << fixedSaved.path() << " against " << shadedSaved.path();
  EXPECT_LE(agreement.maxStepsAwayFromEdges, 3)
      << fixedSaved.path() << " against " << shadedSaved.path();
}

}  // namespace
