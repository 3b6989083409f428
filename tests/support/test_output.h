// The test output folder, where tests leave files for a person to look at.
#pragma once

#include <string>

namespace test_support {

// A fresh path in the test output folder, removed first if an earlier run left it.
std::string testOutputPath(const std::string& name);

}  // namespace test_support
