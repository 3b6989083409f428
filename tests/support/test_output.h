// The test output folder, where tests leave files for a person to look at.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A fresh path in the test output folder, removed first if an earlier run left it.
std::string testOutputPath(const std::string& name);

// A folder of that name in the test output folder, emptied or made.
std::filesystem::path freshTestFolder(const std::string& name);

// The names of what a folder holds, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// The bytes of a file; none when it cannot be read.
std::string contentsOf(const std::filesystem::path& path);

}  // namespace test_support
