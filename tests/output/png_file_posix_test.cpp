// The picture writer's own look at its target when it writes, whatever start-up saw: what
// is not a regular file is refused and left as it was, a link is followed and stays, and
// no partial file is left behind either way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "output/png_file.h"
#include "support/image.h"
#include "support/test_output.h"

namespace {

namespace fs = std::filesystem;

// Four RGB pixels of three bytes each, red, green, blue and white, with no padding between the
// rows of six bytes.
constexpr std::uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

// One thing that may stand at the picture's name. An empty problem marks the case whose whole
// message is put together in the loop.
struct RefusedCase {
  const char* name;
  std::function<void(const fs::path& path)> make;
  // For a link this is the link's own type, whatever it leads to.
  fs::file_type typeLeft;  // of what stays at the path, not followed
  std::string problem;     // after the path in quotes
};

TEST(PngFileTest, WhatIsNotARegularFileIsRefusedWhenTheWriteComesAndLeftAsItWas) {
  // The device is reached through a link to /dev/null, since making a device node takes
  // privileges; the type left there is therefore symlink. An ASSERT inside a lambda leaves only
  // that lambda, so the checks after it still run.
  const RefusedCase cases[] = {
      {"folder", [](const fs::path& path) { fs::create_directory(path); }, fs::file_type::directory,
       " is a folder"},
      {"fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
       fs::file_type::fifo, " is a FIFO"},
      {"device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
       fs::file_type::symlink, " leads to a character device"},
      {"link into no folder",
       [](const fs::path& path) { fs::create_symlink("gone/picture.png", path); },
       fs::file_type::symlink, ""},
  };
  for (const RefusedCase& refused : cases) {
    SCOPED_TRACE(refused.name);
    const fs::path folder = test_support::freshTestFolder("png-file-refused");
    const fs::path path = folder / "picture.png";
    refused.make(path);
    std::string expected = "'" + path.string() + "'" + refused.problem;
    // The link's text is relative and counts from the folder the link is in, so gone/picture.png
    // is reported as a path under the test's folder.
    if (refused.problem.empty()) {
      expected = "'" + path.string() + "' leads to '" + (folder / "gone/picture.png").string() +
                 "': the folder '" + (folder / "gone").string() + "' does not exist";
    }
    EXPECT_EQ(writePngFile(path.string(), 2, 2, 3, pixels), expected);
    // symlink_status does not follow links: a link replaced by a regular file would show here,
    // where status would look at the target.
    EXPECT_EQ(fs::symlink_status(path).type(), refused.typeLeft);
    // The refused entry is alone in its folder, so no partial file lies beside it.
    EXPECT_EQ(test_support::namesIn(folder), std::vector<std::string>{"picture.png"});
  }
}

TEST(PngFileTest, ALinkIsFollowedToTheFileItNamesAndStaysALink) {
  // The first round replaces a file, the second creates one where the link points to nothing yet.
  for (const bool targetThere : {true, false}) {
    SCOPED_TRACE(targetThere ? "to a file" : "dangling");
    const fs::path folder = test_support::freshTestFolder("png-file-link");
    fs::create_directory(folder / "elsewhere");
    const fs::path target = folder / "elsewhere" / "target.png";
    // This text is no PNG, so loading the target as a picture later proves that the old contents
    // were replaced.
    if (targetThere) std::ofstream(target) << "an earlier picture\n";
    const fs::path link = folder / "picture.png";
    // A relative target is resolved from the link's folder, not from the working directory.
    fs::create_symlink("elsewhere/target.png", link);

    EXPECT_EQ(writePngFile(link.string(), 2, 2, 3, pixels), "");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), fs::path("elsewhere/target.png"));
    // Read by the target's own path, not through the link, so the picture must be where the link
    // leads.
    const std::optional<test_support::Image> picture = test_support::loadPng(target.string());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 2);
    // The write leaves nothing beside the target either, in the folder where the link leads.
    EXPECT_EQ(test_support::namesIn(folder / "elsewhere"), std::vector<std::string>{"target.png"});
  }
}

}  // namespace
