// The Windows program under Wine on Mesa, end to end from the Linux side: what it prints,
// that space and D change the picture, the lab of the core renderer and its keys, how it
// ends, and the weak drivers as on Linux.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/gl_calls.h"
#include "support/lab_picture.h"
#include "support/llvmpipe_report.h"
#include "support/running_program.h"
#include "wine/wine_program.h"

namespace {

using test_support::Image;
using wine_test::windowsLines;
using wine_test::WineProgram;

const std::vector<std::string> llvmpipeLines =
    test_support::llvmpipeReport("Video card supports WGL_EXT_swap_control.");

constexpr int lineHeight = 13;
constexpr int characterWidth = 8;

// Half-open, in Image coordinates: rows bottom first.
struct Area {
  int left, bottom, right, top;
};

template <typename Test>
int count(const Image& image, Area area, Test test) {
  int found = 0;
  for (int y = area.bottom; y < area.top; ++y) {
    for (int x = area.left; x < area.right; ++x) found += test(image.at(x, y)) ? 1 : 0;
  }
  return found;
}

bool isLit(const test_support::Rgba& pixel) { return std::max({pixel.r, pixel.g, pixel.b}) > 24; }

bool isTextWhite(const test_support::Rgba& pixel) {
  return pixel.r >= 200 && pixel.g >= 200 && pixel.b >= 200;
}

bool isTextureGrey(const test_support::Rgba& pixel) {
  const int low = std::min({pixel.r, pixel.g, pixel.b});
  const int high = std::max({pixel.r, pixel.g, pixel.b});
  return low >= 60 && high - low <= 24;
}

bool isGolden(const test_support::Rgba& pixel) {
  return pixel.r >= 60 && pixel.g * 100 >= pixel.r * 60 && pixel.g * 100 <= pixel.r * 95 &&
         pixel.b * 100 <= pixel.r * 50;
}

// Between the text lines at the top and the one at the bottom.
Area sceneOf(const Image& image) {
  return {0, lineHeight + 3, image.width, image.height - 2 * lineHeight - 4};
}

// Where " (off)" follows "MSAA: 4" on the first line.
Area afterSampleCountOf(const Image& image) {
  return {1 + 7 * characterWidth, image.height - lineHeight, 1 + 13 * characterWidth, image.height};
}

class WineTest : public ::testing::Test {
 protected:
  // Runs a few more frames, so that anything printed per frame would have shown up.
  static void letFramesPass(WineProgram& wine) {
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(wine.program.x.waitForNewFrame(wine.program.window)) << wine.describe();
    }
  }

  static Image nextFrame(WineProgram& wine) {
    Image frame;
    EXPECT_TRUE(wine.program.x.waitForNewFrame(wine.program.window, &frame))
        << "no new frame; last image: " << test_support::saveImage(frame, "wine-stale") << "\n"
        << wine.describe();
    return frame;
  }

  static Image frameAfterKey(WineProgram& wine, KeySym key) {
    EXPECT_TRUE(wine.tapKey(key));
    return nextFrame(wine);
  }

  static std::string saved(const Image& image, const std::string& name) {
    return "image: " + test_support::saveImage(image, "wine-" + name);
  }
};

TEST_F(WineTest, PrintsItsTenLinesThenNothingUntilAKeyAndEscapeEndsItWithZero) {
  WineProgram wine("report");
  ASSERT_TRUE(wine.waitUntilDrawn());
  letFramesPass(wine);
  EXPECT_EQ(wine.program.process.stdoutText(), windowsLines(llvmpipeLines)) << wine.describe();

  EXPECT_TRUE(wine.quitWithEscape());
  EXPECT_EQ(wine.program.process.stdoutText(), windowsLines(llvmpipeLines)) << wine.describe();
  // Nothing on the error stream but Wine's: no GL error either.
  EXPECT_EQ(wine.programErrorLines(), std::vector<std::string>{}) << wine.describe();
}

TEST_F(WineTest, TheWindowKeepsItsPlaceAndSize) {
  WineProgram wine("geometry", {});
  ASSERT_TRUE(wine.waitUntilDrawn());
  const auto frame = wine.program.x.geometry(wine.frame);
  const auto client = wine.program.x.geometry(wine.program.window);
  ASSERT_TRUE(frame.has_value() && client.has_value());
  // Windows places the window's outer corner; the client area is 800 x 600.
  EXPECT_EQ(frame->x, 100);
  EXPECT_EQ(frame->y, 100);
  EXPECT_EQ(client->width, 800);
  EXPECT_EQ(client->height, 600);
  EXPECT_TRUE(wine.quitWithEscape());
}

TEST_F(WineTest, SpaceAndDChangeThePicture) {
  WineProgram wine("keys");
  ASSERT_TRUE(wine.waitUntilDrawn());
  const Image msaaOn = nextFrame(wine);
  ASSERT_EQ(msaaOn.width, 800) << saved(msaaOn, "keys");
  ASSERT_EQ(msaaOn.height, 600) << saved(msaaOn, "keys");
  const Area scene = sceneOf(msaaOn);
  const int scenePixels = (scene.right - scene.left) * (scene.top - scene.bottom);
  EXPECT_GT(count(msaaOn, scene, isTextureGrey), scenePixels / 5) << saved(msaaOn, "keys");
  EXPECT_GT(count(msaaOn, scene, isGolden), scenePixels / 50) << saved(msaaOn, "keys");
  EXPECT_EQ(count(msaaOn, afterSampleCountOf(msaaOn), isTextWhite), 0) << saved(msaaOn, "keys");

  // Space: MSAA off, said on the console and in the text over the scene, then on again.
  const Image msaaOff = frameAfterKey(wine, XK_space);
  EXPECT_TRUE(wine.waitForOutputEnding({"MSAA mode: 0"})) << wine.describe();
  EXPECT_GT(count(msaaOff, afterSampleCountOf(msaaOff), isTextWhite), 20)
      << saved(msaaOff, "keys-off");
  const Image msaaOnAgain = frameAfterKey(wine, XK_space);
  EXPECT_TRUE(wine.waitForOutputEnding({"MSAA mode: 0", "MSAA mode: 4"})) << wine.describe();
  EXPECT_EQ(count(msaaOnAgain, afterSampleCountOf(msaaOnAgain), isTextWhite), 0)
      << saved(msaaOnAgain, "keys-on");

  // D: lines leave most of the cube's faces dark, points even more; a third D fills again.
  const int filled = count(msaaOnAgain, scene, isLit);
  const Image lines = frameAfterKey(wine, XK_D);
  const Image points = frameAfterKey(wine, XK_D);
  const Image filledAgain = frameAfterKey(wine, XK_D);
  EXPECT_LT(count(lines, scene, isLit), filled / 2) << saved(lines, "keys-lines");
  EXPECT_LT(count(points, scene, isLit), count(lines, scene, isLit))
      << saved(points, "keys-points");
  EXPECT_GT(count(filledAgain, scene, isLit), filled * 9 / 10) << saved(filledAgain, "keys-filled");

  EXPECT_TRUE(wine.quitWithEscape());
  EXPECT_EQ(wine.program.process.stdoutText(),
            windowsLines(llvmpipeLines) + windowsLines({"MSAA mode: 0", "MSAA mode: 4"}))
      << wine.describe();
  EXPECT_EQ(wine.programErrorLines(), std::vector<std::string>{}) << wine.describe();
}

// The lab as its options start it: ssaa4 on the left, msaa on the right, each with its
// loupe; then each of its keys, said on the console, and Escape.
TEST_F(WineTest, TheLabComparesTwoModesWithTheLoupeAndItsKeysWork) {
  // The settings panel would cover half B: its own case follows.
  WineProgram wine(
      "lab", {},
      {"--renderer", "core", "--aa", "ssaa4", "--compare", "msaa", "--loupe", "--no-panel"});
  ASSERT_TRUE(wine.waitUntilDrawn());
  const Image compared = nextFrame(wine);
  ASSERT_EQ(compared.width, 800) << saved(compared, "lab");
  EXPECT_TRUE(test_support::showsDivider(compared)) << saved(compared, "lab");
  for (const int right : {compared.width / 2, compared.width}) {
    SCOPED_TRACE(right);
    const Area half = {right - compared.width / 2, lineHeight + 3, right, compared.height / 2};
    EXPECT_GT(count(compared, half, isGolden), 1000) << saved(compared, "lab");
    EXPECT_TRUE(test_support::showsLoupeInset(compared, right)) << saved(compared, "lab");
  }

  const struct {
    KeySym key;
    const char* line;
  } steps[] = {
      {XK_m, "Lab: A fxaa, B msaa, compare on, loupe on"},
      {XK_N, "Lab: A fxaa, B msaa-sample-shading, compare on, loupe on"},
      {XK_m, "Lab: A msaa-tent, B msaa-sample-shading, compare on, loupe on"},
      {XK_m, "Lab: A msaa-gaussian, B msaa-sample-shading, compare on, loupe on"},
      {XK_m, "Lab: A msaa-blackman-harris, B msaa-sample-shading, compare on, loupe on"},
      {XK_m, "Lab: A taa, B msaa-sample-shading, compare on, loupe on"},
      {XK_Right, "Loupe at 116, 176"},
      {XK_Down, "Loupe at 116, 172"},
      {XK_z, "Lab: A taa, B msaa-sample-shading, compare on, loupe off"},
      {XK_C, "Lab: A taa, B msaa-sample-shading, compare off, loupe off"},
      {XK_space, "MSAA mode: 4"},
  };
  std::vector<std::string> printed;
  Image last;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.line);
    printed.emplace_back(step.line);
    last = frameAfterKey(wine, step.key);
    ASSERT_TRUE(wine.waitForOutputEnding(printed)) << wine.describe();
  }
  // One half again, the whole window's width: no divider, no inset.
  last = nextFrame(wine);
  EXPECT_FALSE(test_support::showsDivider(last)) << saved(last, "lab-single");
  EXPECT_FALSE(test_support::showsLoupeInset(last, last.width)) << saved(last, "lab-single");
  EXPECT_TRUE(wine.quitWithEscape());
  EXPECT_EQ(wine.programErrorLines(), std::vector<std::string>{}) << wine.describe();
}

// Every subject in every mode of half A, beside alpha to coverage in half B: S through the
// subjects, M through the modes, a frame after each, and no GL error.
TEST_F(WineTest, EverySubjectInEveryModeIsDrawnWithoutAGlError) {
  WineProgram wine(
      "lab-subjects", {},
      {"--renderer", "core", "--aa", "off", "--compare", "msaa-a2c", "--loupe", "--no-panel"});
  ASSERT_TRUE(wine.waitUntilDrawn());
  const char* const modes[] = {"msaa",          "msaa-sample-shading",
                               "msaa-a2c",      "ssaa2",
                               "ssaa3",         "ssaa4",
                               "fxaa",          "msaa-tent",
                               "msaa-gaussian", "msaa-blackman-harris",
                               "taa",           "off"};
  const char* const subjects[] = {", subject glossy", ", subject texture", ", subject fence",
                                  ", subject pattern", ""};
  std::vector<std::string> printed;
  for (const char* subject : subjects) {
    printed.push_back(std::string("Lab: A off, B msaa-a2c, compare on, loupe on") + subject);
    frameAfterKey(wine, XK_s);
    ASSERT_TRUE(wine.waitForOutputEnding(printed)) << wine.describe();
    for (const char* mode : modes) {
      SCOPED_TRACE(std::string(mode) + subject);
      printed.push_back(std::string("Lab: A ") + mode + ", B msaa-a2c, compare on, loupe on" +
                        subject);
      frameAfterKey(wine, XK_m);
      ASSERT_TRUE(wine.waitForOutputEnding(printed)) << wine.describe();
    }
  }
  EXPECT_TRUE(wine.quitWithEscape());
  EXPECT_EQ(wine.programErrorLines(), std::vector<std::string>{}) << wine.describe();
}

bool isPanelBlue(const test_support::Rgba& pixel) {
  return pixel.b >= pixel.r + 40 && pixel.b >= pixel.g + 20;
}

// The lab's settings panel, Dear ImGui cross-built with the program: drawn over the
// window's top right, F1 hides it and shows it again, and a click on its compare box
// turns the compare view on.
TEST_F(WineTest, ThePanelIsDrawnF1HidesItAndItsControlsWork) {
  WineProgram wine("panel", {}, {"--renderer", "core"});
  ASSERT_TRUE(wine.waitUntilDrawn());
  const Image shown = nextFrame(wine);
  const Area whole = {0, 0, shown.width, shown.height};
  EXPECT_GT(count(shown, whole, isPanelBlue), 5000) << saved(shown, "panel-shown");
  const Image hidden = frameAfterKey(wine, XK_F1);
  ASSERT_TRUE(wine.waitForOutputEnding({"Lab: panel hidden"})) << wine.describe();
  EXPECT_EQ(count(hidden, whole, isPanelBlue), 0) << saved(hidden, "panel-hidden");
  frameAfterKey(wine, XK_F1);
  ASSERT_TRUE(wine.waitForOutputEnding({"Lab: panel hidden", "Lab: panel shown"}))
      << wine.describe();

  // A frame between the button's press and its release: the panel reads it once a frame.
  const test_support::WindowPoint compareBox = {449, 178};
  const Window client = wine.program.window;
  wine.program.x.movePointer(client, compareBox);
  nextFrame(wine);
  wine.program.x.pressButton(client, compareBox, 1);
  nextFrame(wine);
  wine.program.x.releaseButton(client, compareBox, 1);
  EXPECT_TRUE(wine.waitForOutputEnding({"Lab: A msaa, B off, compare on, loupe off"}))
      << wine.describe();
  EXPECT_TRUE(wine.quitWithEscape());
  EXPECT_EQ(wine.programErrorLines(), std::vector<std::string>{}) << wine.describe();
}

TEST_F(WineTest, TheWindowManagersCloseEndsItWithZero) {
  WineProgram wine("close");
  ASSERT_TRUE(wine.waitUntilDrawn());
  wine.program.x.sendDeleteWindow(wine.frame);
  const std::optional<test_support::ExitStatus> status = wine.program.process.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running after the close\n" << wine.describe();
  EXPECT_TRUE(status->isSuccess()) << status->describe() << "\n" << wine.describe();
  EXPECT_EQ(wine.program.process.stdoutText(), windowsLines(llvmpipeLines)) << wine.describe();
  EXPECT_EQ(wine.programErrorLines(), std::vector<std::string>{}) << wine.describe();
}

TEST_F(WineTest, ASampleCountAskedForIsReportedAsGranted) {
  WineProgram wine("samples-2", {}, {"--samples", "2"});
  ASSERT_TRUE(wine.waitUntilDrawn());
  letFramesPass(wine);
  std::vector<std::string> expected = llvmpipeLines;
  expected.push_back("Asked for 2 samples, the driver granted 4.");
  EXPECT_EQ(wine.program.process.stdoutText(), windowsLines(expected)) << wine.describe();
  EXPECT_TRUE(wine.quitWithEscape());
  EXPECT_EQ(wine.programErrorLines(), std::vector<std::string>{}) << wine.describe();
}

// Options that end the program before it draws: what it says, where, and its status.
TEST_F(WineTest, OptionsThatEndItBeforeAWindowAsOnLinux) {
  const std::string hint = "Try 'msaa-cube --help'.";
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string out;
    std::vector<std::string> errorLines;
    int status;
  } cases[] = {
      {{"--version"}, {}, windowsLines({std::string("msaa-cube ") + MSAA_CUBE_VERSION}), {}, 0},
      {{"--samples", "four"}, {}, "", {"msaa-cube: --samples: 'four' is not a number", hint}, 2},
      {{"--bogus"}, {}, "", {"msaa-cube: unknown option '--bogus'", hint}, 2},
      {{"--screenshot", "shot.jpg"},
       {},
       "",
       {"msaa-cube: --screenshot: 'shot.jpg' does not end in .png", hint},
       2},
      // freeglut's own, read in glutInit.
      {{"-geometry"}, {}, "", {"msaa-cube: -geometry needs a value (WxH+X+Y)", hint}, 2},
      // WGL refuses the context, where GLX raised an X error.
      {{"--renderer", "core"},
       {{"MESA_GL_VERSION_OVERRIDE", "2.1"}},
       "",
       {"msaa-cube: this driver offers no OpenGL 3.3 core profile"},
       1},
  };
  for (const auto& run : cases) {
    SCOPED_TRACE(run.arguments.front());
    WineProgram wine("options", run.environment, run.arguments);
    const std::optional<test_support::ExitStatus> status = wine.program.process.waitForExit();
    ASSERT_TRUE(status.has_value()) << wine.describe();
    EXPECT_TRUE(status->exited) << wine.describe();
    EXPECT_EQ(status->code, run.status) << wine.describe();
    EXPECT_EQ(wine.program.process.stdoutText(), run.out) << wine.describe();
    EXPECT_EQ(wine.programErrorLines(), run.errorLines) << wine.describe();
  }
}

// The weak drivers reach the Unix side of Wine as they reach Mesa on Linux.
struct WeakDriver {
  const char* name;
  const char* variable;
  const char* value;
  std::vector<std::string> lines;
  bool modelDrawn;
  // Parts of the only GL error lines the driver may cause: the refusal of the samples.
  std::vector<std::string> allowedGlErrors;
};

void PrintTo(const WeakDriver& driver, std::ostream* out) { *out << driver.name; }

const WeakDriver weakDrivers[] = {
    {"NoFramebufferObjects",
     "MESA_EXTENSION_OVERRIDE",
     "-GL_ARB_framebuffer_object",
     {"Video card supports WGL_EXT_swap_control.",
      "Video card does not support GL_ARB_framebuffer_object: the model is not drawn."},
     false,
     {}},
    // softpipe offers one sample and refuses the four asked for.
    {"Softpipe",
     "GALLIUM_DRIVER",
     "softpipe",
     {"Video card supports GL_ARB_framebuffer_object.", "Video card supports WGL_EXT_swap_control.",
      "", "===== FBO STATUS =====", "Max Number of Color Buffer Attachment Points: 8",
      "Max Number of Samples for MSAA: 1",
      "Color Attachment 0: GL_RENDERBUFFER, 0x0, GL_RGBA, MSAA(0)",
      "Depth Attachment: GL_RENDERBUFFER, 0x0, GL_RGBA, MSAA(0)", "",
      "[ERROR] Framebuffer incomplete: Attachment is NOT complete.",
      "MSAA is off: the multisample framebuffer is not complete."},
     true,
     {"GL_INVALID_OPERATION in glRenderbufferStorageMultisample",
      "similar GL_INVALID_OPERATION errors"}},
};

class WeakDriverTest : public WineTest, public ::testing::WithParamInterface<WeakDriver> {};

TEST_P(WeakDriverTest, SaysWhyMsaaIsOffShowsItAndSpacePrintsZero) {
  const WeakDriver& driver = GetParam();
  const std::string name = std::string("weak-") + driver.name;
  WineProgram wine(name, {{driver.variable, driver.value}});
  ASSERT_TRUE(wine.waitUntilDrawn());
  const Image frame = nextFrame(wine);
  EXPECT_EQ(wine.program.process.stdoutText(), windowsLines(driver.lines)) << wine.describe();

  EXPECT_GT(count(frame, afterSampleCountOf(frame), isTextWhite), 20) << saved(frame, name);
  if (driver.modelDrawn) {
    const Area scene = sceneOf(frame);
    const int scenePixels = (scene.right - scene.left) * (scene.top - scene.bottom);
    EXPECT_GT(count(frame, scene, isTextureGrey), scenePixels / 5) << saved(frame, name);
    EXPECT_GT(count(frame, scene, isGolden), scenePixels / 50) << saved(frame, name);
  }
  for (int press = 1; press <= 2; ++press) {
    const Image afterSpace = frameAfterKey(wine, XK_space);
    EXPECT_GT(count(afterSpace, afterSampleCountOf(afterSpace), isTextWhite), 20)
        << saved(afterSpace, name + "-space");
  }
  EXPECT_TRUE(wine.waitForOutputEnding({"MSAA mode: 0", "MSAA mode: 0"})) << wine.describe();
  EXPECT_EQ(wine.program.process.stdoutText(),
            windowsLines(driver.lines) + windowsLines({"MSAA mode: 0", "MSAA mode: 0"}))
      << wine.describe();

  EXPECT_TRUE(wine.quitWithEscape());
  // Only Wine's lines and the driver's refusal of the samples on the error stream.
  std::vector<std::string> unexpected;
  for (const std::string& line : wine.programErrorLines()) {
    const bool glError = !test_support::glErrorLines(line).empty();
    const bool allowed =
        glError && test_support::glErrorLines(line, driver.allowedGlErrors).empty();
    if (!allowed) unexpected.push_back(line);
  }
  EXPECT_EQ(unexpected, std::vector<std::string>{}) << wine.describe();
}

INSTANTIATE_TEST_SUITE_P(WeakDrivers, WeakDriverTest, ::testing::ValuesIn(weakDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

// Start-up's GL calls in their order, as Wine's own trace of opengl32 shows them: the same
// steps as on Linux, with WGL's lookups and swap control.
TEST_F(WineTest, StartUpMakesItsGlCallsInOrder) {
  WineProgram wine("call-order", {{"WINEDEBUG", "fixme-all,trace+opengl"}});
  ASSERT_TRUE(wine.waitUntilDrawn());
  EXPECT_TRUE(wine.quitWithEscape());

  const std::vector<std::string> calls = test_support::wineCalls(wine.program.process.stderrText());
  const std::vector<std::string> expected = test_support::windowsStartUpCalls();
  const auto first = std::find(calls.begin(), calls.end(), expected.front());
  ASSERT_NE(first, calls.end()) << "no " << expected.front() << " in Wine's trace";
  const auto length = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(expected.size()),
                                               std::distance(first, calls.end()));
  EXPECT_TRUE(test_support::sameCalls(expected, {first, first + length}));
}

}  // namespace
