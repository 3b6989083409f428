// Tests of the frame: the off-screen image of the model in the render texture, with and
// without MSAA, the model's turn over time, a frame without framebuffer objects and a
// frame in an empty window.
#include "frame/frame.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "desktop/display.h"
#include "desktop/input.h"
#include "desktop/startup.h"
#include "fixed/renderer.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "frame/turn_clock.h"
#include "gl/extension_entry_points.h"
#include "support/gl_state_guard.h"
#include "support/image.h"
#include "support/stdout_capture.h"

namespace {

using test_support::SavedOnFailure;

using test_support::GlStateGuard;

using test_support::Image;
using test_support::Rgba;

constexpr int textureSize = 256;

bool isBackground(const Rgba& pixel) { return pixel.r >= 250 && pixel.g >= 250 && pixel.b >= 250; }

// The golden model colour under any shade of the light, highlights included: red and
// green close together, red ahead, blue far behind both.
bool isGolden(const Rgba& pixel) {
  const int r = pixel.r;
  const int g = pixel.g;
  const int b = pixel.b;
  return r >= 100 && g <= r + 2 && 5 * g >= 3 * r && b + 60 <= g;
}

// A pixel on the model's outline that is partly background: not the background, but
// clearly lighter than the model next to it. Blue shows the mix best: white has much of
// it, the model little. Shades across the model itself, highlights included, change far
// more slowly from pixel to pixel.
bool isIntermediate(const Image& image, int x, int y) {
  const Rgba& pixel = image.at(x, y);
  if (isBackground(pixel)) return false;
  bool besideBackground = false;
  bool lighterThanTheModelBeside = false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
      const Rgba& neighbour = image.at(nx, ny);
      if (isBackground(neighbour)) {
        besideBackground = true;
      } else if (pixel.b >= neighbour.b + 56) {
        lighterThanTheModelBeside = true;
      }
    }
  }
  return besideBackground && lighterThanTheModelBeside;
}

int countIntermediate(const Image& image) {
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) count += isIntermediate(image, x, y) ? 1 : 0;
  }
  return count;
}

int channelDifference(const Rgba& a, const Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels whose colour differs by more than `tolerance` in some channel.
int countDifferentPixels(const Image& a, const Image& b, int tolerance) {
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    count += channelDifference(a.pixels[i], b.pixels[i]) > tolerance ? 1 : 0;
  }
  return count;
}

std::string describe(const Rgba& pixel) {
  std::ostringstream text;
  text << "(" << int{pixel.r} << ", " << int{pixel.g} << ", " << int{pixel.b} << ")";
  return text.str();
}

Image readTextureLevel(GLuint texture, int level) {
  Image image;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &image.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &image.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return image;
}

Rgba averageColour(const Image& image) {
  long sum[3] = {0, 0, 0};
  for (const Rgba& pixel : image.pixels) {
    sum[0] += pixel.r;
    sum[1] += pixel.g;
    sum[2] += pixel.b;
  }
  const long count = static_cast<long>(image.pixels.size());
  return {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
          static_cast<std::uint8_t>(sum[2] / count), 255};
}

GLint integerState(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

void drainGlErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

// The program's start-up for the off-screen pass: GL state, render texture and render
// targets, on the entry points the test window loaded.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fboSupportedByDriver = appState.fboSupported;
    resetAppState();
    appState.fboSupported = fboSupportedByDriver;
    ASSERT_TRUE(appState.fboSupported) << "the test window found no framebuffer objects";

    setUpGlState();
    createRenderTexture();
    test_support::StdoutCapture quiet;
    createRenderTargets(appState);
  }

  void TearDown() override {
    appState.fboSupported = fboSupportedByDriver;
    releaseRenderTargets(appState);
    resetAppState();
    appState.fboSupported = fboSupportedByDriver;
  }

  Image renderModel(bool msaaEnabled, float seconds = 0.0f) {
    appState.msaaEnabled = msaaEnabled;
    renderToTexture(fixedFunctionRenderer, appState, modelTurnAt(seconds));
    return test_support::readTextureImage(appState.renderTexture);
  }

  bool fboSupportedByDriver = false;
  GlStateGuard glState;
};

struct MsaaCase {
  const char* name;
  bool msaaEnabled;
};

void PrintTo(const MsaaCase& msaa, std::ostream* out) { *out << msaa.name; }

class OffScreenImageTest : public FrameTest, public ::testing::WithParamInterface<MsaaCase> {};

TEST_P(OffScreenImageTest, ShowsTheGoldenModelOnWhite) {
  const Image image = renderModel(GetParam().msaaEnabled);
  ASSERT_EQ(image.width, textureSize);
  ASSERT_EQ(image.height, textureSize);
  SavedOnFailure shown(image, std::string("offscreen-") + GetParam().name);

  const int last = textureSize - 1;
  const struct { int x, y; } corners[] = {{0, 0}, {last, 0}, {0, last}, {last, last}};
  for (const auto& [x, y] : corners) {
    EXPECT_TRUE(isBackground(image.at(x, y)))
        << "corner (" << x << ", " << y << ") is " << describe(image.at(x, y)) << "; see "
        << shown.path();
  }
  const int middle = textureSize / 2;
  for (int y = middle - 4; y <= middle + 4; y += 4) {
    for (int x = middle - 4; x <= middle + 4; x += 4) {
      EXPECT_TRUE(isGolden(image.at(x, y))) << "(" << x << ", " << y << ") is "
                                            << describe(image.at(x, y)) << "; see " << shown.path();
    }
  }
}

TEST_P(OffScreenImageTest, LeavesTheWindowBoundAndTheMipmapsRegenerated) {
  const Image image = renderModel(GetParam().msaaEnabled);
  EXPECT_EQ(integerState(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(integerState(GL_READ_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), 0);

  // A box-filtered chain ends in the mean of level 0; a stale chain keeps whatever the
  // texture held before the frame.
  const Image smallest = readTextureLevel(appState.renderTexture, 8);
  ASSERT_EQ(smallest.width, 1);
  const Rgba expected = averageColour(image);
  EXPECT_LE(channelDifference(smallest.at(0, 0), expected), 8)
      << "1 x 1 level " << describe(smallest.at(0, 0)) << ", mean of level 0 " << describe(expected)
      << "; see "
      << test_support::saveImage(image, std::string("mipmap-source-") + GetParam().name);
  EXPECT_FALSE(isBackground(expected)) << "level 0 shows no model";
}

INSTANTIATE_TEST_SUITE_P(Msaa, OffScreenImageTest,
                         ::testing::Values(MsaaCase{"msaa-on", true}, MsaaCase{"msaa-off", false}),
                         [](const auto& info) { return info.param.msaaEnabled ? "On" : "Off"; });

TEST_F(FrameTest, MsaaGivesTheOutlineIntermediateShades) {
  const Image withMsaa = renderModel(true);
  const Image withoutMsaa = renderModel(false);
  const int withCount = countIntermediate(withMsaa);
  const int withoutCount = countIntermediate(withoutMsaa);
  SavedOnFailure shownWith(withMsaa, "outline-msaa-on");
  SavedOnFailure shownWithout(withoutMsaa, "outline-msaa-off");

  // A single sample per pixel gives only background or model on the outline; the few
  // found without MSAA are where a highlight runs into the hard edge.
  EXPECT_GE(withCount, 250) << "see " << shownWith.path();
  EXPECT_LE(withoutCount * 10, withCount) << withoutCount << " without MSAA; see "
                                          << shownWith.path() << " and " << shownWithout.path();
}

TEST_F(FrameTest, OffScreenImageDoesNotFollowTheWindowShape) {
  const Image inDefaultWindow = renderModel(true);
  onReshape(1600, 100);
  const Image inWideWindow = renderModel(true);
  EXPECT_EQ(countDifferentPixels(inDefaultWindow, inWideWindow, 0), 0)
      << "see " << test_support::saveImage(inWideWindow, "offscreen-wide-window");
}

struct TurnCase {
  float seconds;
  ModelTurn expected;
};

TEST(ModelTurnTest, TurnsFiveTenAndSevenDegreesASecond) {
  const TurnCase cases[] = {
      {0.0f, {0.0f, 0.0f, 0.0f}},
      {0.5f, {2.5f, 5.0f, 3.5f}},
      {1.0f, {5.0f, 10.0f, 7.0f}},
      {36.0f, {180.0f, 360.0f, 252.0f}},
      // Not wrapped: later turns keep growing.
      {72.0f, {360.0f, 720.0f, 504.0f}},
  };
  for (const TurnCase& turn : cases) {
    SCOPED_TRACE(testing::Message() << turn.seconds << " s");
    const ModelTurn actual = modelTurnAt(turn.seconds);
    EXPECT_FLOAT_EQ(actual.x, turn.expected.x);
    EXPECT_FLOAT_EQ(actual.y, turn.expected.y);
    EXPECT_FLOAT_EQ(actual.z, turn.expected.z);
  }
}

// P holds the turn, '.' moves it one frame on while held, P again lets it run on from there.
TEST(TurnClockTest, APausedTurnHoldsStepsOneFrameAndRunsOnFromWhereItWas) {
  const AppState saved = appState;
  appState.animationStopwatch.start();
  std::string printed;
  double held = 0.0;
  {
    test_support::StdoutCapture capture;
    stepTurn();  // nothing while it runs
    toggleTurnPause();
    held = turnSeconds();
    EXPECT_EQ(turnSeconds(), held);
    stepTurn();
    EXPECT_DOUBLE_EQ(turnSeconds(), held + turnStepSeconds);
    toggleTurnPause();
    EXPECT_GE(turnSeconds(), held + turnStepSeconds);
    printed = capture.text();
  }
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "Turn paused at %.3f s\nTurn stepped to %.3f s\nTurn resumed at %.3f s\n", held,
                held + turnStepSeconds, held + turnStepSeconds);
  EXPECT_EQ(printed, expected);
  appState = saved;
}

TEST_F(FrameTest, FirstFrameAfterTheClockStartsShowsTheModelUnturned) {
  appState.animationStopwatch.start();
  onDisplay();
  const Image firstFrame = test_support::readTextureImage(appState.renderTexture);
  const Image unturned = renderModel(appState.msaaEnabled, 0.0f);
  const Image turned = renderModel(appState.msaaEnabled, 1.0f);
  SavedOnFailure shownFirst(firstFrame, "first-frame");
  SavedOnFailure shownUnturned(unturned, "unturned");

  EXPECT_LE(countDifferentPixels(firstFrame, unturned, 8), 4)
      << "see " << shownFirst.path() << " and " << shownUnturned.path();
  // A second's turn must show, or the comparison above proves nothing.
  EXPECT_GE(countDifferentPixels(turned, unturned, 8), 200)
      << "see " << shownUnturned.path() << " and " << test_support::saveImage(turned, "turned-1s");
}

TEST_F(FrameTest, FrameWithoutFramebufferObjectsCallsNoneOfThem) {
  // Null slots crash at the first call the frame makes through them.
  const ExtensionEntryPoints loaded = extensionEntryPoints;
  extensionEntryPoints = ExtensionEntryPoints{};
  appState.fboSupported = false;
  appState.renderToTextureMs = -1.0f;

  onDisplay();

  extensionEntryPoints = loaded;
  EXPECT_GE(appState.renderToTextureMs, 0.0f);
}

TEST_F(FrameTest, FrameInAnEmptyWindowRaisesNoError) {
  onReshape(0, 0);
  GLint viewport[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 0);
  EXPECT_EQ(viewport[3], 0);

  drainGlErrors();
  onDisplay();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after a frame in a 0 x 0 window";
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 0);
  EXPECT_EQ(viewport[3], 0);
  // The window's projection is left in place, built with aspect 1.
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_FLOAT_EQ(projection[0], projection[5]);
}

}  // namespace
