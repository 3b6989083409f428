// The real program's --screenshot: K frames drawn as usual, then the K-th frame's window
// image written and the program ended; a link at the path followed; and a write that
// fails on the way, which must report, end with a failure and leave the file that was
// there as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/image.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::completeLines;
using test_support::contentsOf;
using test_support::freshTestFolder;
using test_support::Launch;
using test_support::namesIn;

// FNV-1a over the RGB bytes, rows bottom first: the hash the GL trace gives a read-back.
std::string rgbHash(const test_support::Image& image) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const test_support::Rgba& pixel : image.pixels) {
    for (const std::uint8_t byte : {pixel.r, pixel.g, pixel.b})
      hash = (hash ^ byte) * 0x100000001b3u;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

TEST(ScreenshotE2eTest, WritesTheWindowImageOfTheKthFrameAndEnds) {
  constexpr int frames = 5;
  const fs::path folder = freshTestFolder("screenshot-e2e");
  const std::string path = (folder / "shot.png").string();
  const std::string tracePath = test_support::testOutputPath("screenshot-e2e-trace.txt");
  Launch launch = test_support::programLaunch(
      "screenshot", {"--screenshot", path, "--frames", std::to_string(frames)});
  test_support::addGlTrace(launch, tracePath, /*frames=*/true);
  test_support::RunningProgram program(launch);
  const auto status = program.process.waitForExit();
  ASSERT_TRUE(status && status->isSuccess()) << program.describe();
  EXPECT_EQ(test_support::glErrorLines(program.process.stderrText()), std::vector<std::string>{})
      << program.describe();
  // Start-up says what it always says, and nothing more.
  EXPECT_EQ(completeLines(program.process.stdoutText()).back(), "Framebuffer complete.")
      << program.describe();

  const std::optional<test_support::Image> shot = test_support::loadPng(path);
  ASSERT_TRUE(shot.has_value()) << path;
  EXPECT_EQ(shot->width, 800);
  EXPECT_EQ(shot->height, 600);
  // The cube's near corner is in the middle of the window, on the white of the texture.
  const test_support::Rgba& middle = shot->at(400, 300);
  EXPECT_GT(middle.r + middle.g + middle.b, 300) << path;
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"shot.png"});

  // K - 1 frames ended by their swaps, then the K-th read back before its swap, which it
  // never reaches: the file holds exactly the pixels of that read-back.
  std::vector<std::string> frameEvents;
  for (const std::string& line : test_support::readLines(tracePath)) {
    if (line.rfind("glXSwapBuffers", 0) == 0 || line.rfind("glReadPixels", 0) == 0) {
      frameEvents.push_back(line);
    }
  }
  std::vector<std::string> expected(frames - 1, "glXSwapBuffers context=yes");
  expected.push_back("glReadPixels 0,0 800x600 GL_RGB fnv1a=" + rgbHash(*shot) + " context=yes");
  EXPECT_EQ(frameEvents, expected) << "trace " << tracePath;
}

// The yellow frame rate's pixels in the window's top right corner.
std::vector<bool> frameRatePixels(const test_support::Image& image) {
  std::vector<bool> yellow;
  for (int y = image.height - 15; y < image.height; ++y) {
    for (int x = image.width - 160; x < image.width; ++x) {
      const test_support::Rgba& pixel = image.at(x, y);
      yellow.push_back(pixel.r > 200 && pixel.g > 200 && pixel.b < 80);
    }
  }
  return yellow;
}

// The first second's frames show "0.0 FPS": with --seconds the picture is of a frame past
// it, whose rate was measured.
TEST(ScreenshotE2eTest, WithSecondsThePictureShowsAMeasuredFrameRate) {
  const fs::path folder = freshTestFolder("screenshot-seconds");
  const std::string first = (folder / "first.png").string();
  const std::string later = (folder / "later.png").string();
  const test_support::FinishedRun firstRun = test_support::runToEnd(
      test_support::programLaunch("screenshot-first", {"--screenshot", first, "--frames", "1"}));
  ASSERT_TRUE(firstRun.status.isSuccess()) << firstRun.description;
  const test_support::FinishedRun laterRun = test_support::runToEnd(test_support::programLaunch(
      "screenshot-seconds", {"--screenshot", later, "--frames", "1", "--seconds", "1"}));
  ASSERT_TRUE(laterRun.status.isSuccess()) << laterRun.description;
  const std::optional<test_support::Image> firstShot = test_support::loadPng(first);
  const std::optional<test_support::Image> laterShot = test_support::loadPng(later);
  ASSERT_TRUE(firstShot && laterShot);
  const std::vector<bool> zero = frameRatePixels(*firstShot);
  EXPECT_NE(std::count(zero.begin(), zero.end(), true), 0) << first << ": no rate";
  EXPECT_NE(frameRatePixels(*laterShot), zero) << later << " shows what " << first << " shows";
}

// A link at the path is followed to the file it names, which is written (made, when the
// link dangles into a folder that exists); the link stays as it was.
TEST(ScreenshotE2eTest, ThroughALinkTheFileItNamesIsWrittenAndTheLinkStays) {
  const struct {
    const char* name;
    bool targetThere;
  } cases[] = {{"to-a-file", true}, {"dangling", false}};
  for (const auto& link : cases) {
    SCOPED_TRACE(link.name);
    const fs::path folder = freshTestFolder(std::string("screenshot-link-") + link.name);
    const fs::path target = folder / "target.PNG";
    if (link.targetThere) std::ofstream(target, std::ios::binary) << "an earlier picture\n";
    const fs::path linkPath = folder / "shot.png";
    fs::create_symlink("target.PNG", linkPath);

    Launch launch =
        test_support::programLaunch(std::string("screenshot-link-") + link.name,
                                    {"--screenshot", linkPath.string(), "--frames", "2"});
    test_support::RunningProgram program(launch);
    const auto status = program.process.waitForExit();
    ASSERT_TRUE(status && status->isSuccess()) << program.describe();

    EXPECT_TRUE(fs::is_symlink(linkPath));
    EXPECT_EQ(fs::read_symlink(linkPath), fs::path("target.PNG"));
    const std::optional<test_support::Image> shot = test_support::loadPng(target.string());
    ASSERT_TRUE(shot.has_value()) << target;
    EXPECT_EQ(shot->width, 800);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"shot.png", "target.PNG"}));
  }
}

TEST(ScreenshotE2eTest, AWriteThatFailsReportsAndLeavesTheEarlierFileAsItWas) {
  const fs::path folder = freshTestFolder("screenshot-write-fails");
  const fs::path path = folder / "shot.png";
  const std::string earlier = "an earlier picture\n";
  std::ofstream(path, std::ios::binary) << earlier;

  // Files may grow to 4 KiB only: the folder check's empty file passes, the picture
  // (some 100 KiB) cannot be written. The signal the limit sends is ignored, so the
  // write fails instead (EFBIG).
  Launch launch = test_support::programLaunch("screenshot-fails");
  launch.argv.insert(launch.argv.begin() + 1, {"--screenshot", path.string(), "--frames", "2"});
  test_support::limitFileSize(launch, 8);

  test_support::ChildProcess process(launch);
  const auto status = process.waitForExit();
  ASSERT_TRUE(status.has_value()) << process.describe();
  EXPECT_TRUE(status->exited && status->code == 1) << process.describe();
  const std::vector<std::string> lines = completeLines(process.stderrText());
  ASSERT_FALSE(lines.empty()) << process.describe();
  EXPECT_EQ(lines.front(),
            "msaa-cube: --screenshot: cannot write " + path.string() + ": File too large")
      << process.describe();
  EXPECT_EQ(contentsOf(path), earlier);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"shot.png"});
}

}  // namespace
