// The lab's settings panel in the real program, driven by the mouse and keys: each control
// changes the lab as its key does, the keys still reach the lab while the panel is shown
// but not while a text field takes them, and the measurement runs from it and writes its
// files.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/image.h"
#include "support/running_program.h"

namespace {

using test_support::RunningProgram;
using test_support::WindowPoint;

constexpr const char* panelNamesItsRenderer = "the panel's cases name --renderer core themselves";

// Where the panel's controls are in the 800 x 600 window: the panel opens at its top
// right under half B's lines, its content from x = 440, a row of controls every 23 pixels
// from y = 109.
constexpr WindowPoint modeACombo = {520, 109};
constexpr WindowPoint compareBox = {449, 178};
constexpr WindowPoint sampleCombo = {520, 201};
constexpr WindowPoint pauseBox = {449, 224};
constexpr WindowPoint stepButton = {524, 224};
constexpr WindowPoint drawCombo = {590, 224};
constexpr WindowPoint loupeXSlider = {479, 247};
constexpr WindowPoint loupeZoom4Button = {558, 268};
constexpr WindowPoint folderField = {520, 483};
constexpr WindowPoint measureButton = {500, 506};

test_support::Launch panelLaunch(const std::string& tag) {
  return test_support::programLaunch(tag, {"--renderer=core"});
}

// An item of an open combo, `index` from the top: the list opens below the box, 17 pixels
// an item.
WindowPoint comboItem(const WindowPoint& box, int index) {
  return {box.x, box.y + 25 + 17 * index};
}

// Long enough for the whole measurement of every mode, after which the panel says where
// it wrote the figures.
constexpr test_support::Milliseconds measurementTimeout = 10 * test_support::defaultTimeout;

bool printed(RunningProgram& program, const std::string& start, int times = 1,
             test_support::Milliseconds timeout = test_support::defaultTimeout) {
  return program.process.waitForOutput(
      [&](const std::string& out) {
        int found = 0;
        for (std::size_t at = out.find("\n" + start); at != std::string::npos;
             at = out.find("\n" + start, at + 1)) {
          ++found;
        }
        return found >= times;
      },
      timeout);
}

// Button down, motions and button up a frame apart each, as a hand would: the panel reads
// the mouse once a frame.
void drag(RunningProgram& program, const WindowPoint& from, const WindowPoint& to) {
  program.x.movePointer(program.window, from);
  ASSERT_TRUE(program.x.waitForNewFrame(program.window));
  program.x.pressButton(program.window, from, 1);
  constexpr int steps = 4;
  for (int step = 1; step <= steps; ++step) {
    ASSERT_TRUE(program.x.waitForNewFrame(program.window));
    program.x.movePointer(program.window, {from.x + (to.x - from.x) * step / steps,
                                           from.y + (to.y - from.y) * step / steps});
  }
  ASSERT_TRUE(program.x.waitForNewFrame(program.window));
  program.x.releaseButton(program.window, to, 1);
  ASSERT_TRUE(program.x.waitForNewFrame(program.window));
}

// A click, then a frame: the panel reads a button's press and release in separate frames.
void click(RunningProgram& program, const WindowPoint& point) {
  program.x.movePointer(program.window, point);
  ASSERT_TRUE(program.x.waitForNewFrame(program.window));
  program.x.pressButton(program.window, point, 1);
  ASSERT_TRUE(program.x.waitForNewFrame(program.window));
  program.x.releaseButton(program.window, point, 1);
  ASSERT_TRUE(program.x.waitForNewFrame(program.window));
}

void type(RunningProgram& program, const std::string& text) {
  for (const char c : text) {
    // A printable ASCII character's keysym is its own code (XK_space to XK_asciitilde), so
    // a checkout's path with spaces, brackets, quotes or stars types as well as any.
    ASSERT_TRUE(c >= XK_space && c <= XK_asciitilde) << "not printable ASCII: " << int{c};
    ASSERT_TRUE(program.x.tapKey(program.window, static_cast<KeySym>(c))) << c;
    // A key a frame, as a hand types: the field is only read once a frame.
    ASSERT_TRUE(program.x.waitForNewFrame(program.window));
  }
  ASSERT_TRUE(program.x.waitForNewFrame(program.window));
}

// No GL error, and no complaint of the toolkit's (such as one about the modifiers asked
// for outside its callbacks).
void expectNoGlError(const test_support::ChildProcess& process) {
  EXPECT_EQ(test_support::glErrorLines(process.stderrText()), std::vector<std::string>{})
      << process.describe();
  EXPECT_EQ(process.stderrText().find("freeglut"), std::string::npos) << process.describe();
}

TEST(PanelTest, EachControlChangesTheLabAsItsKeyDoes) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << panelNamesItsRenderer;
  // A driver that offers 2, 4 and 8 samples (llvmpipe grants 4 whatever is asked): the
  // panel offers 1 to 8.
  test_support::Launch launch = panelLaunch("panel-controls");
  test_support::addPreload(launch, MSAA_CUBE_SAMPLE_COUNTS_PRELOAD);
  launch.setEnv.emplace_back("MSAA_CUBE_SAMPLE_COUNTS", "2,4,8");
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());

  click(program, modeACombo);
  click(program, comboItem(modeACombo, 4));
  EXPECT_TRUE(printed(program, "Lab: A ssaa2, B off, compare off, loupe off"))
      << program.describe();

  click(program, compareBox);
  EXPECT_TRUE(printed(program, "Lab: A ssaa2, B off, compare on, loupe off")) << program.describe();

  drag(program, loupeXSlider, {loupeXSlider.x + 120, loupeXSlider.y});
  EXPECT_TRUE(printed(program, "Loupe at 224, 176")) << program.describe();
  // The region doubles about its centre and is pushed back inside the image.
  click(program, loupeZoom4Button);
  EXPECT_TRUE(printed(program, "Loupe x 4: 64 x 64 at 192, 160")) << program.describe();

  click(program, pauseBox);
  EXPECT_TRUE(printed(program, "Turn paused at ")) << program.describe();
  click(program, stepButton);
  EXPECT_TRUE(printed(program, "Turn stepped to ")) << program.describe();

  // D's modes by name: points leave only the cube's corners of the left half's image (below
  // its lines, left of the divider).
  const auto litInLeftHalf = [](const test_support::Image& image) {
    int lit = 0;
    for (int y = 40; y < image.height - 80; ++y) {
      for (int x = 0; x < image.width / 2 - 4; ++x) {
        const test_support::Rgba& pixel = image.at(x, y);
        if (pixel.r + pixel.g + pixel.b > 60) ++lit;
      }
    }
    return lit;
  };
  test_support::Image frame;
  ASSERT_TRUE(program.x.waitForNewFrame(program.window, &frame));
  const int filledPixels = litInLeftHalf(frame);
  EXPECT_GT(filledPixels, 20000);
  click(program, drawCombo);
  click(program, comboItem(drawCombo, 2));
  EXPECT_TRUE(program.x.waitForImage(
      program.window, [&](const test_support::Image& image) { return litInLeftHalf(image) < 200; },
      &frame))
      << test_support::saveImage(frame, "panel-draw-points");
  click(program, drawCombo);
  click(program, comboItem(drawCombo, 0));
  EXPECT_TRUE(program.x.waitForImage(
      program.window,
      [&](const test_support::Image& image) { return litInLeftHalf(image) > filledPixels / 2; },
      &frame))
      << test_support::saveImage(frame, "panel-draw-filled");

  const std::pair<int, const char*> counts[] = {{3, "Lab: asked for 8 samples, granted 8"},
                                                {0, "Lab: asked for 1 sample, granted 2"}};
  for (const auto& [item, line] : counts) {
    click(program, sampleCombo);
    click(program, comboItem(sampleCombo, item));
    EXPECT_TRUE(printed(program, line)) << program.describe();
  }

  EXPECT_TRUE(program.quitWithEscape());
  expectNoGlError(program.process);
  EXPECT_FALSE(std::filesystem::exists("imgui.ini"));
}

TEST(PanelTest, KeysReachTheLabButNotWhileTypedIntoAFieldAndTheMeasurementWritesItsFiles) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << panelNamesItsRenderer;
  const std::filesystem::path folder = test_support::freshTestFolder("panel-measurement");
  RunningProgram program(panelLaunch("panel-measure"));
  ASSERT_TRUE(program.waitUntilDrawn());

  ASSERT_TRUE(program.x.tapKey(program.window, XK_c));
  EXPECT_TRUE(printed(program, "Lab: A msaa, B off, compare on, loupe off")) << program.describe();

  // The path may hold '.', 'c' and 'm', the lab's keys: none of them may reach it. First a
  // folder that does not exist: the panel says so at once, measures nothing, writes nothing.
  const std::string missing = "/missing";
  click(program, folderField);
  type(program, folder.string() + missing);
  click(program, measureButton);
  EXPECT_TRUE(
      printed(program, "Lab: the folder '" + folder.string() + missing + "' does not exist"))
      << program.describe();
  EXPECT_EQ(program.process.stdoutText().find("Lab: measured"), std::string::npos)
      << program.describe();

  // The panel takes one press of a key a frame, as a hand presses them.
  click(program, folderField);
  std::vector<KeySym> edits(missing.size(), XK_BackSpace);
  edits.insert(edits.begin(), XK_End);
  for (const KeySym key : edits) {
    ASSERT_TRUE(program.x.tapKey(program.window, key));
    ASSERT_TRUE(program.x.waitForNewFrame(program.window));
  }
  click(program, measureButton);
  EXPECT_TRUE(printed(program, "Lab: Written into " + folder.string() + ": modes.json and ", 1,
                      measurementTimeout))
      << program.describe();
  const std::string file = (folder / "modes.json").string();
  EXPECT_EQ(test_support::schemaProblems(MSAA_CUBE_SOURCE_DIR "/docs/modes.schema.json", file), "");
  // Beside it the images the figures come from, each whole: nothing but PNGs, no partial file.
  const std::vector<std::string> names = test_support::namesIn(folder);
  EXPECT_GT(names.size(), 2u);
  for (const std::string& name : names) {
    EXPECT_TRUE(name == "modes.json" || std::filesystem::path(name).extension() == ".png") << name;
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "exact-reference-linear.png"), names.end());
  const std::string out = program.process.stdoutText();
  EXPECT_EQ(out.find("compare off"), std::string::npos) << program.describe();
  EXPECT_EQ(out.find("Turn stepped"), std::string::npos) << program.describe();

  // F1 hides the panel and shows it again; the keys work either way.
  ASSERT_TRUE(program.x.tapKey(program.window, XK_F1));
  EXPECT_TRUE(printed(program, "Lab: panel hidden")) << program.describe();
  ASSERT_TRUE(program.x.tapKey(program.window, XK_c));
  EXPECT_TRUE(printed(program, "Lab: A msaa, B off, compare off, loupe off")) << program.describe();

  EXPECT_TRUE(program.quitWithEscape());
  expectNoGlError(program.process);
}

}  // namespace
