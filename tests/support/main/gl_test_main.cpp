// Main of the GL test binaries: one real window, opened before the first test runs
// and kept for all of them. Listing the tests opens nothing.
#include <gtest/gtest.h>

#include "support/gl_window.h"

namespace {

class GlWindowEnvironment : public ::testing::Environment {
 public:
  GlWindowEnvironment(int argc, char** argv) : argc(argc), argv(argv) {}
  void SetUp() override { test_support::openGlWindow(argc, argv); }

 private:
  int argc;
  char** argv;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new GlWindowEnvironment(argc, argv));
  return RUN_ALL_TESTS();
}
