// Paths in the test output folder.
#include "support/test_output.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace test_support {

std::string testOutputPath(const std::string& name) {
  const std::filesystem::path folder = MSAA_CUBE_TEST_OUTPUT_DIR;
  // Collects the errors of both calls so that neither throws; a folder that could not be made
  // shows only when the caller uses the path.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path path = folder / name;
  // Removes a file or an empty folder only; a folder with contents stays, so freshTestFolder still
  // needs its remove_all.
  std::filesystem::remove(path, ignored);
  return path.string();
}

std::filesystem::path freshTestFolder(const std::string& name) {
  const std::filesystem::path folder = testOutputPath(name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string contentsOf(const std::filesystem::path& path) {
  // Binary mode keeps line ends untranslated on Windows.
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace test_support
