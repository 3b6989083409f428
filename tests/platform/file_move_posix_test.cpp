// The last step of a picture's write, which looks once more at what is at the name: onto
// nothing or a regular file the finished file moves; anything else stays, and so does the
// finished file, for its writer to remove.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/file_move.h"
#include "support/test_output.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct MoveCase {
  const char* name;
  std::function<void(const fs::path& target)> make;  // what is at the target's name
  bool moves;
};

TEST(FileMoveTest, MovesOntoNothingOrARegularFileOnly) {
  const MoveCase cases[] = {
      {"nothing", [](const fs::path&) {}, true},
      {"a regular file", [](const fs::path& target) { std::ofstream(target) << "earlier\n"; },
       true},
      {"a folder", [](const fs::path& target) { fs::create_directory(target); }, false},
      {"a FIFO", [](const fs::path& target) { ASSERT_EQ(mkfifo(target.c_str(), 0644), 0); }, false},
      // Even one to a regular file: the look that follows links has been made before.
      {"a link",
       [](const fs::path& target) {
         std::ofstream(target.parent_path() / "other") << "other\n";
         fs::create_symlink("other", target);
       },
       false},
  };
  for (const MoveCase& move : cases) {
    SCOPED_TRACE(move.name);
    const fs::path folder = test_support::freshTestFolder("file-move");
    const fs::path finished = folder / ".target.partial";
    const fs::path target = folder / "target";
    std::ofstream(finished) << "finished\n";
    move.make(target);
    const fs::file_type before = fs::symlink_status(target).type();

    const std::string problem = platform::moveFileIntoPlace(finished, target);
    if (move.moves) {
      EXPECT_EQ(problem, "");
      EXPECT_FALSE(fs::exists(finished));
      EXPECT_EQ(contentsOf(target), "finished\n");
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    } else {
      EXPECT_EQ(problem, "not a regular file");
      EXPECT_EQ(contentsOf(finished), "finished\n");
      EXPECT_EQ(fs::symlink_status(target).type(), before);
    }
  }
}

}  // namespace
