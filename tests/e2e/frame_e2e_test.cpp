// What the real program draws in its window, read back from the X server: the textured
// cube and the text over it, and how keys, drags and a resize change the picture.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/running_program.h"

namespace {

using test_support::Image;
using test_support::Rgba;
using test_support::RunningProgram;
using test_support::WindowPoint;

constexpr int lineHeight = 13;
constexpr int characterWidth = 8;
// Rows kept clear of the three text lines, so that a changing time or rate never counts
// as a change of the scene.
constexpr int textRowsAtTop = 2 * lineHeight + 4;
constexpr int textRowsAtBottom = lineHeight + 3;

constexpr unsigned leftButton = 1;
constexpr unsigned rightButton = 3;

// Half-open, in Image coordinates: rows bottom first.
struct Area {
  int left, bottom, right, top;
};

using PixelTest = std::function<bool(const Rgba&)>;

bool isLit(const Rgba& pixel) { return std::max({pixel.r, pixel.g, pixel.b}) > 24; }

bool isTextWhite(const Rgba& pixel) { return pixel.r >= 200 && pixel.g >= 200 && pixel.b >= 200; }

bool isRateYellow(const Rgba& pixel) { return pixel.r >= 240 && pixel.g >= 240 && pixel.b <= 15; }

// The texture's white background, shaded grey by the cube's lighting.
bool isTextureGrey(const Rgba& pixel) {
  const int low = std::min({pixel.r, pixel.g, pixel.b});
  const int high = std::max({pixel.r, pixel.g, pixel.b});
  return low >= 60 && high - low <= 24;
}

// The teapot's gold, whatever the shading: red leads, green close behind, little blue.
bool isGolden(const Rgba& pixel) {
  return pixel.r >= 60 && pixel.g * 100 >= pixel.r * 60 && pixel.g * 100 <= pixel.r * 95 &&
         pixel.b * 100 <= pixel.r * 50;
}

// Everything but the text bands at the top and bottom.
Area sceneOf(const Image& image) {
  return {0, textRowsAtBottom, image.width, image.height - textRowsAtTop};
}

Area topLineOf(const Image& image, int line) {
  return {0, image.height - (line + 1) * lineHeight, image.width, image.height - line * lineHeight};
}

Area bottomLineOf(const Image& image) { return {0, 0, image.width, lineHeight + 1}; }

// Where the first line goes on after "MSAA: 4": empty while MSAA is on, " (off)" otherwise.
Area afterSampleCountOf(const Image& image) {
  return {1 + 7 * characterWidth, image.height - lineHeight, 1 + 13 * characterWidth, image.height};
}

// Around the corner that the cube hides in its start pose, straight above the near one:
// at (400, 268) from the top left of the 800 x 600 window. Only the back faces' edges
// meet there.
Area aroundHiddenCorner(const Image& image) {
  constexpr int x = 400;
  constexpr int yFromTop = 268;
  constexpr int reach = 7;
  const int y = image.height - 1 - yFromTop;
  return {x - reach, y - reach, x + reach + 1, y + reach + 1};
}

Area leftPart(Area area, int width) {
  return {area.left, area.bottom, area.left + width, area.top};
}

int count(const Image& image, Area area, const PixelTest& test) {
  int found = 0;
  for (int y = area.bottom; y < area.top; ++y) {
    for (int x = area.left; x < area.right; ++x) found += test(image.at(x, y)) ? 1 : 0;
  }
  return found;
}

struct ColumnSpan {
  int first = -1;  // -1: no pixel passed
  int last = -1;
};

ColumnSpan columnsOf(const Image& image, Area area, const PixelTest& test) {
  ColumnSpan span;
  for (int x = area.left; x < area.right; ++x) {
    for (int y = area.bottom; y < area.top; ++y) {
      if (!test(image.at(x, y))) continue;
      if (span.first < 0) span.first = x;
      span.last = x;
      break;
    }
  }
  return span;
}

// Which pixels of the scene are not background: the cube's silhouette. It stays the same
// while the cube keeps still, although the teapot on its faces turns all the time.
std::vector<bool> silhouetteOf(const Image& image) {
  const Area scene = sceneOf(image);
  std::vector<bool> mask;
  for (int y = scene.bottom; y < scene.top; ++y) {
    for (int x = scene.left; x < scene.right; ++x) mask.push_back(isLit(image.at(x, y)));
  }
  return mask;
}

int differingPixels(const std::vector<bool>& one, const std::vector<bool>& other) {
  if (one.size() != other.size()) return static_cast<int>(std::max(one.size(), other.size()));
  int differing = 0;
  for (std::size_t i = 0; i < one.size(); ++i) differing += one[i] != other[i] ? 1 : 0;
  return differing;
}

int litPixels(const std::vector<bool>& mask) {
  return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

class OnScreenTest : public ::testing::Test {
 protected:
  // Xvfb resets when its last client leaves and refuses connections meanwhile. One
  // connection held from the moment the server takes it keeps the program and the test
  // session from arriving in such a reset.
  static void SetUpTestSuite() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return;
    test_support::waitUntil([] {
      serverHold = XOpenDisplay(nullptr);
      return serverHold != nullptr;
    });
  }

  static void TearDownTestSuite() {
    if (serverHold != nullptr) XCloseDisplay(serverHold);
    serverHold = nullptr;
  }

  // A frame the program began after all the input sent so far, so it shows its effect.
  Image nextFrame(RunningProgram& program) {
    Image frame;
    EXPECT_TRUE(program.x.waitForNewFrame(program.window, &frame))
        << "no new frame; last image: " << test_support::saveImage(frame, program.title + "-stale")
        << "\n"
        << program.describe();
    return frame;
  }

  Image frameAfterKey(RunningProgram& program, KeySym key) {
    EXPECT_TRUE(program.x.tapKey(program.window, key));
    return nextFrame(program);
  }

  Image frameAfterDrag(RunningProgram& program, unsigned button, WindowPoint from, WindowPoint to) {
    program.x.drag(program.window, button, from, to);
    return nextFrame(program);
  }

  void pressEscapeAndExpectCleanExit(RunningProgram& program) {
    EXPECT_TRUE(program.quitWithEscape());
    EXPECT_EQ(test_support::glErrorLines(program.process.stderrText()), std::vector<std::string>{})
        << program.describe();
  }

  static std::string saved(const Image& image, const std::string& name) {
    return "image: " + test_support::saveImage(image, name);
  }

  static inline Display* serverHold = nullptr;
};

TEST_F(OnScreenTest, ShowsTheTexturedCubeTheTextAndTheRateAtTheRightEdge) {
  RunningProgram program(test_support::programLaunch("frame-picture"));
  ASSERT_TRUE(program.waitUntilDrawn());
  const Image frame = nextFrame(program);
  const std::string name = "frame-picture";
  ASSERT_EQ(frame.width, 800) << saved(frame, name);
  ASSERT_EQ(frame.height, 600) << saved(frame, name);

  // The cube fills much of the middle, its faces the texture's white with gold among it;
  // the window's sides are background.
  const Area scene = sceneOf(frame);
  const int scenePixels = (scene.right - scene.left) * (scene.top - scene.bottom);
  EXPECT_GT(count(frame, scene, isTextureGrey), scenePixels / 5) << saved(frame, name);
  EXPECT_GT(count(frame, scene, isGolden), scenePixels / 50) << saved(frame, name);
  EXPECT_EQ(count(frame, {0, scene.bottom, 40, scene.top}, isLit), 0) << saved(frame, name);
  EXPECT_EQ(count(frame, {frame.width - 40, scene.bottom, frame.width, scene.top}, isLit), 0)
      << saved(frame, name);

  // Three white lines at the left.
  EXPECT_GT(count(frame, leftPart(topLineOf(frame, 0), 200), isTextWhite), 30)
      << saved(frame, name);
  EXPECT_GT(count(frame, leftPart(topLineOf(frame, 1), 300), isTextWhite), 60)
      << saved(frame, name);
  EXPECT_GT(count(frame, leftPart(bottomLineOf(frame), 250), isTextWhite), 60)
      << saved(frame, name);

  // The yellow rate at the top right, its last character in the cell before the empty one.
  const ColumnSpan rate = columnsOf(frame, topLineOf(frame, 0), isRateYellow);
  ASSERT_GE(rate.first, 0) << "no yellow rate; " << saved(frame, name);
  EXPECT_GE(rate.last, frame.width - 2 * characterWidth) << saved(frame, name);
  EXPECT_LT(rate.last, frame.width - characterWidth) << saved(frame, name);
  // At least "0.0 FPS".
  EXPECT_GT(rate.last - rate.first, 6 * characterWidth - 4) << saved(frame, name);
  EXPECT_GT(rate.first, frame.width / 2) << saved(frame, name);

  // With MSAA off the first line says so after the sample count: "MSAA: 4 (off)".
  const Area afterSampleCount = afterSampleCountOf(frame);
  EXPECT_EQ(count(frame, afterSampleCount, isTextWhite), 0) << saved(frame, name);
  const Image msaaOff = frameAfterKey(program, XK_space);
  EXPECT_GT(count(msaaOff, afterSampleCount, isTextWhite), 20) << saved(msaaOff, name + "-off");
  const Image msaaOn = frameAfterKey(program, XK_space);
  EXPECT_EQ(count(msaaOn, afterSampleCount, isTextWhite), 0) << saved(msaaOn, name + "-on");

  pressEscapeAndExpectCleanExit(program);
}

// Drivers that offer no MSAA: the text says it is off from the first frame on and space
// changes nothing. softpipe refuses the four samples but draws the model into the texture
// framebuffer; without framebuffer objects there is nothing to draw the model into.
struct WeakDriverPicture {
  const char* name;
  const char* variable;
  const char* value;
  bool modelDrawn;
  // Parts of the only GL error lines the driver may cause: the refusal of the samples.
  std::vector<std::string> allowedGlErrors;
};

void PrintTo(const WeakDriverPicture& driver, std::ostream* out) { *out << driver.name; }

const WeakDriverPicture weakDriverPictures[] = {
    {"NoFramebufferObjects", "MESA_EXTENSION_OVERRIDE", "-GL_ARB_framebuffer_object", false, {}},
    {"Softpipe",
     "GALLIUM_DRIVER",
     "softpipe",
     true,
     {"GL_INVALID_OPERATION in glRenderbufferStorageMultisample",
      "similar GL_INVALID_OPERATION errors"}},
};

class WeakDriverOnScreenTest : public OnScreenTest,
                               public ::testing::WithParamInterface<WeakDriverPicture> {};

TEST_P(WeakDriverOnScreenTest, ShowsMsaaOffAndTheModelWhereItCanBeDrawn) {
  const WeakDriverPicture& driver = GetParam();
  if (test_support::testingCoreRenderer() && std::string(driver.name) == "NoFramebufferObjects") {
    GTEST_SKIP() << test_support::noExtensionOverrideInCore;
  }
  const std::string name = std::string("weak-picture-") + driver.name;
  test_support::Launch launch = test_support::programLaunch(name);
  launch.setEnv.emplace_back(driver.variable, driver.value);
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());

  const Image frame = nextFrame(program);
  EXPECT_GT(count(frame, afterSampleCountOf(frame), isTextWhite), 20) << saved(frame, name);
  if (driver.modelDrawn) {
    const Area scene = sceneOf(frame);
    const int scenePixels = (scene.right - scene.left) * (scene.top - scene.bottom);
    EXPECT_GT(count(frame, scene, isTextureGrey), scenePixels / 5) << saved(frame, name);
    EXPECT_GT(count(frame, scene, isGolden), scenePixels / 50) << saved(frame, name);
  }
  const Image afterSpace = frameAfterKey(program, XK_space);
  EXPECT_GT(count(afterSpace, afterSampleCountOf(afterSpace), isTextWhite), 20)
      << saved(afterSpace, name + "-space");

  EXPECT_TRUE(program.quitWithEscape());
  EXPECT_EQ(test_support::glErrorLines(program.process.stderrText(), driver.allowedGlErrors),
            std::vector<std::string>{})
      << program.describe();
}

INSTANTIATE_TEST_SUITE_P(WeakDrivers, WeakDriverOnScreenTest,
                         ::testing::ValuesIn(weakDriverPictures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnScreenTest, DCyclesFilledLinesPointsAndBackToFilled) {
  RunningProgram program(test_support::programLaunch("frame-draw-mode"));
  ASSERT_TRUE(program.waitUntilDrawn());
  const std::string name = "frame-draw-mode";
  const Image filled = nextFrame(program);
  const std::vector<bool> filledSilhouette = silhouetteOf(filled);
  const int filledPixels = litPixels(filledSilhouette);
  ASSERT_GT(filledPixels, static_cast<int>(filledSilhouette.size()) / 4) << saved(filled, name);

  // Only the edges and the faces' diagonals are left: thin lines, the hidden ones too.
  const Image lines = frameAfterKey(program, XK_D);
  const int linePixels = litPixels(silhouetteOf(lines));
  EXPECT_LT(linePixels, filledPixels / 20) << saved(lines, name + "-lines");
  EXPECT_GT(linePixels, 1500) << saved(lines, name + "-lines");
  EXPECT_GT(count(lines, aroundHiddenCorner(lines), isLit), 5) << saved(lines, name + "-lines");

  // Only the corners are left, the hidden one too.
  const Image points = frameAfterKey(program, XK_d);
  const int pointPixels = litPixels(silhouetteOf(points));
  EXPECT_LT(pointPixels, linePixels / 20) << saved(points, name + "-points");
  EXPECT_GE(pointPixels, 4) << saved(points, name + "-points");
  EXPECT_GE(count(points, aroundHiddenCorner(points), isLit), 1) << saved(points, name + "-points");

  const Image filledAgain = frameAfterKey(program, XK_D);
  EXPECT_LT(differingPixels(silhouetteOf(filledAgain), filledSilhouette), 50)
      << saved(filledAgain, name + "-filled-again");
  const Area scene = sceneOf(filledAgain);
  EXPECT_GT(count(filledAgain, scene, isTextureGrey),
            (scene.right - scene.left) * (scene.top - scene.bottom) / 5)
      << saved(filledAgain, name + "-filled-again");

  pressEscapeAndExpectCleanExit(program);
}

TEST_F(OnScreenTest, LeftDragTurnsTheCubeAndRightDragMovesTheCamera) {
  RunningProgram program(test_support::programLaunch("frame-drag"));
  ASSERT_TRUE(program.waitUntilDrawn());
  const std::string name = "frame-drag";
  const WindowPoint centre{400, 300};
  const std::vector<bool> startSilhouette = silhouetteOf(nextFrame(program));
  const int startPixels = litPixels(startSilhouette);

  // A quarter turn about the cube's own vertical axis leaves its silhouette as it was: a
  // hundred pixels to the right turn it ten degrees past one, ten back to the left end on
  // it. The second drag begins where the first ended, so a turn counted from an old
  // pointer position instead of the one where the button went down shows too.
  const Image turned = frameAfterDrag(program, leftButton, centre, {500, 300});
  EXPECT_GT(differingPixels(silhouetteOf(turned), startSilhouette), startPixels / 20)
      << saved(turned, name + "-turned");
  const Image quarterTurn = frameAfterDrag(program, leftButton, {500, 300}, {490, 300});
  EXPECT_LT(differingPixels(silhouetteOf(quarterTurn), startSilhouette), 50)
      << saved(quarterTurn, name + "-quarter-turn");

  // Down tilts the cube about the screen's horizontal axis, which is no symmetry of it.
  const Image tilted = frameAfterDrag(program, leftButton, centre, {400, 390});
  const std::vector<bool> tiltedSilhouette = silhouetteOf(tilted);
  const int tiltedPixels = litPixels(tiltedSilhouette);
  EXPECT_GT(differingPixels(tiltedSilhouette, startSilhouette), startPixels / 20)
      << saved(tilted, name + "-tilted");

  // Up moves the camera away, down nearer again; never so near that the near plane cuts
  // into the cube, which would shrink its image.
  const Image farther = frameAfterDrag(program, rightButton, centre, {400, 280});
  const int fartherPixels = litPixels(silhouetteOf(farther));
  EXPECT_GT(fartherPixels, 0) << saved(farther, name + "-farther");
  EXPECT_LT(fartherPixels, tiltedPixels / 2) << saved(farther, name + "-farther");
  const Image nearer = frameAfterDrag(program, rightButton, centre, {400, 310});
  const int nearerPixels = litPixels(silhouetteOf(nearer));
  EXPECT_GT(nearerPixels, fartherPixels * 3 / 2) << saved(nearer, name + "-nearer");
  EXPECT_LT(nearerPixels, tiltedPixels) << saved(nearer, name + "-nearer");

  pressEscapeAndExpectCleanExit(program);
}

TEST_F(OnScreenTest, ResizeKeepsTheProjectionInStepAndTheRateAtTheNewRightEdge) {
  RunningProgram program(test_support::programLaunch("frame-resize"));
  ASSERT_TRUE(program.waitUntilDrawn());
  const std::string name = "frame-resize";
  const Image before = nextFrame(program);
  const ColumnSpan cubeBefore = columnsOf(before, sceneOf(before), isLit);

  // Another shape than 4:3, so that a stale aspect ratio would squeeze the cube.
  constexpr int width = 640;
  constexpr int height = 400;
  program.x.resize(program.window, width, height);
  ASSERT_TRUE(program.x.waitForSize(program.window, width, height));
  const Image after = nextFrame(program);
  ASSERT_EQ(after.width, width) << saved(after, name);
  ASSERT_EQ(after.height, height) << saved(after, name);

  // The field of view is vertical: the cube keeps its place in the middle and scales with
  // the window's height.
  const ColumnSpan cubeAfter = columnsOf(after, sceneOf(after), isLit);
  ASSERT_GE(cubeBefore.first, 0) << saved(before, name + "-before");
  ASSERT_GE(cubeAfter.first, 0) << saved(after, name);
  const double scale = static_cast<double>(height) / before.height;
  const double widthBefore = cubeBefore.last - cubeBefore.first;
  const double widthAfter = cubeAfter.last - cubeAfter.first;
  EXPECT_NEAR(widthAfter, widthBefore * scale, 4.0) << saved(after, name);
  EXPECT_NEAR((cubeAfter.first + cubeAfter.last) / 2.0, width / 2.0, 3.0) << saved(after, name);

  // The text follows the new top edge.
  EXPECT_GT(count(after, leftPart(topLineOf(after, 0), 200), isTextWhite), 30)
      << saved(after, name);
  EXPECT_GT(count(after, leftPart(topLineOf(after, 1), 300), isTextWhite), 60)
      << saved(after, name);

  const ColumnSpan rate = columnsOf(after, topLineOf(after, 0), isRateYellow);
  ASSERT_GE(rate.first, 0) << "no yellow rate; " << saved(after, name);
  EXPECT_GE(rate.last, width - 2 * characterWidth) << saved(after, name);
  EXPECT_LT(rate.last, width - characterWidth) << saved(after, name);
  EXPECT_GT(rate.first, width / 2) << saved(after, name);

  pressEscapeAndExpectCleanExit(program);
}

}  // namespace
