// Paths in the test output folder.
#include "support/test_output.h"

#include <filesystem>
#include <system_error>

namespace test_support {

std::string testOutputPath(const std::string& name) {
  const std::filesystem::path folder = MSAA_CUBE_TEST_OUTPUT_DIR;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path path = folder / name;
  std::filesystem::remove(path, ignored);
  return path.string();
}

}  // namespace test_support
