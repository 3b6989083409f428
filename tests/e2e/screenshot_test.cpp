// The real program's --screenshot: K frames drawn as usual, then the window image written
// and the program ended; and a write that fails on the way, which must report, end with
// a failure and leave the file that was there as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/image.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;
using test_support::completeLines;
using test_support::Launch;

// An empty folder of its own for each test.
fs::path freshFolder(const std::string& name) {
  const fs::path folder = test_support::testOutputPath(name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string contentsOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(ScreenshotE2eTest, WritesTheWindowImageAfterTheFramesAskedForAndEnds) {
  const fs::path folder = freshFolder("screenshot-e2e");
  const std::string path = (folder / "shot.png").string();
  test_support::RunningProgram program(
      test_support::programLaunch("screenshot", {"--screenshot", path, "--frames", "5"}));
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
}

TEST(ScreenshotE2eTest, AWriteThatFailsReportsAndLeavesTheEarlierFileAsItWas) {
  const fs::path folder = freshFolder("screenshot-write-fails");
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
