// The real program asked for a sample count: the count llvmpipe grants instead of two,
// shown after the report, by the space key and on screen; and a count above the
// driver's maximum, refused before anything is made.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/image.h"
#include "support/llvmpipe_report.h"
#include "support/running_program.h"

namespace {

using test_support::completeLines;
using test_support::RunningProgram;

// Each test runs the program as a child process and judges it from outside: by its output lines,
// its exit status, a screenshot or a GL trace. The key test has to wait until the window is drawn
// before it compares output or sends keys. The other two let the program end by itself and then
// read what it left behind.
const std::vector<std::string> reportOfTheGrantedFour = test_support::llvmpipeReport();

TEST(SampleCountTest, TwoAskedFourGrantedIsSaidAfterTheReportAndShownByTheSpaceKey) {
  RunningProgram program(test_support::programLaunch("samples-2", {"--samples", "2"}));
  ASSERT_TRUE(program.waitUntilDrawn());
  std::vector<std::string> expected = reportOfTheGrantedFour;
  // Comparing the whole list also fixes the place of this line: it comes last, and nothing else
  // may follow the report.
  expected.push_back("Asked for 2 samples, the driver granted 4.");
  EXPECT_EQ(program.process.stdoutLines(), expected) << program.describe();

  ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
  // Waiting for each answer keeps the two presses apart. The second one has to bring back 4, the
  // count granted, and not the 2 asked for.
  ASSERT_TRUE(program.process.waitForLine("MSAA mode: 0")) << program.describe();
  ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
  ASSERT_TRUE(program.process.waitForLine("MSAA mode: 4")) << program.describe();
  EXPECT_TRUE(program.quitWithEscape());
  EXPECT_EQ(test_support::glErrorLines(program.process.stderrText()), std::vector<std::string>{})
      << program.describe();
}

// The first overlay line, "MSAA: n", white on the black above the cube.
test_support::Image msaaLineOf(const test_support::Image& shot) {
  test_support::Image line;
  line.width = 10 * 8;
  line.height = 13;
  // Rows are stored bottom first, so the top of the window is at the highest y: for a shot 600
  // high, rows 587 to 599. Copying row by row gives 80 x 13 = 1040 pixels, where index % 80 is the
  // column and index / 80 the row.
  for (int y = shot.height - line.height; y < shot.height; ++y) {
    for (int x = 0; x < line.width; ++x) line.pixels.push_back(shot.at(x, y));
  }
  return line;
}

TEST(SampleCountTest, TheOverlayShowsTheCountGranted) {
  std::map<std::string, test_support::Image> lines;
  for (const std::string samples : {"2", "4", "1"}) {
    const std::string path = test_support::testOutputPath("overlay-samples-" + samples + ".png");
    // With --screenshot the program ends after its second frame, so no key is sent. The sample
    // count in both names keeps the three runs from overwriting each other's files.
    RunningProgram program(test_support::programLaunch(
        "overlay-" + samples, {"--samples", samples, "--screenshot", path, "--frames", "2"}));
    const auto status = program.process.waitForExit();
    ASSERT_TRUE(status && status->isSuccess()) << program.describe();
    const std::optional<test_support::Image> shot = test_support::loadPng(path);
    ASSERT_TRUE(shot.has_value()) << path;
    lines[samples] = msaaLineOf(*shot);
  }
  // Every request from 1 to 4 gets four samples here, and "MSAA: 4" says so.
  EXPECT_EQ(lines["2"].pixels.size(), lines["4"].pixels.size());
  // Three black strips would also compare equal, so bright pixels are counted in the reference
  // strip to prove that text was drawn at all.
  int lit = 0;
  for (std::size_t index = 0; index < lines["4"].pixels.size(); ++index) {
    const test_support::Rgba& four = lines["4"].pixels[index];
    for (const char* other : {"1", "2"}) {
      const test_support::Rgba& pixel = lines[other].pixels[index];
      EXPECT_TRUE(pixel.r == four.r && pixel.g == four.g && pixel.b == four.b)
          << "--samples " << other << ", pixel " << index % 80 << ", " << index / 80;
    }
    lit += four.r > 128 ? 1 : 0;
  }
  EXPECT_GT(lit, 20) << "no text in the overlay's first line";
}

TEST(SampleCountTest, ACountAboveTheMaximumIsRefusedBeforeAnyRenderTarget) {
  test_support::Launch launch = test_support::programLaunch("samples-5", {"--samples", "5"});
  const std::string tracePath = test_support::testOutputPath("samples-5-gl-trace.txt");
  test_support::addGlTrace(launch, tracePath);
  RunningProgram program(launch);
  const auto status = program.process.waitForExit();
  ASSERT_TRUE(status.has_value()) << program.describe();
  // Checking exited as well as the code tells a deliberate refusal from an end by a signal.
  EXPECT_TRUE(status->exited && status->code == 2) << program.describe();

  const std::vector<std::string> errors = completeLines(program.process.stderrText());
  ASSERT_FALSE(errors.empty()) << program.describe();
  EXPECT_EQ(errors.front(), "msaa-cube: --samples 5: the driver grants at most 4 samples");
  EXPECT_EQ(test_support::glErrorLines(program.process.stderrText()), std::vector<std::string>{})
      << program.describe();
  // This one line shows that the extension check had passed, while the framebuffer report was
  // never reached.
  EXPECT_EQ(program.process.stdoutLines(),
            std::vector<std::string>{"Video card supports GL_ARB_framebuffer_object."})
      << program.describe();

  // Only the render texture existed, and it went while the context was still current.
  for (const std::string& line : test_support::readLines(tracePath)) {
    // A line such as "glDeleteFramebuffers n=1 ids=0 context=yes" splits at the blanks into four
    // fields. Id 0 means that no such object had been made when the release ran.
    std::istringstream fields(line);
    std::string function, count, ids, context;
    fields >> function >> count >> ids >> context;
    EXPECT_EQ(context, "context=yes") << line;
    if (function != "glDeleteTextures") {
      EXPECT_EQ(ids, "ids=0") << line;
    }
  }
  // An empty trace would pass the loop above without a single check, so at least one line is
  // required.
  EXPECT_NE(test_support::readLines(tracePath), std::vector<std::string>{});
}

}  // namespace
