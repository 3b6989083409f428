// Main of the GL test binaries: one real window, opened before the first test runs
// and kept for all of them. Listing the tests opens nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/gl_window.h"
#include "support/wait.h"

#ifdef MSAA_CUBE_TEST_SANITIZED
#include <sanitizer/lsan_interface.h>

// The runtime's own record of dynamic TLS now and then holds a nonsense block for the
// loaded driver, and the leak check crashes on it. Without the record those blocks are
// still scanned: they are heap blocks that the thread's TLS vector points to.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Some blocks of the DRI driver are held only where the leak check does not look (a large
// depth read-back leaves such a set in llvmpipe), and the driver's frames have no frame
// pointers, so their stacks end inside it. An allocation made inside a DRI driver is the
// driver's: no code of the program or the tests runs beneath the driver, so none of ours
// has such a frame.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dri.so\n"; }
#endif

namespace {

#ifdef MSAA_CUBE_TEST_SANITIZED
// The leak check at exit comes after the driver has been unloaded, when its live
// allocations look leaked with no module to blame. Run from an exit handler registered
// after the window opened, it comes first, while they are still reachable; it also
// covers death-test children that end with exit(). A leak found ends the process with
// the sanitizer's exit code; the check at exit is then skipped.
void checkLeaksWhileTheDriverIsLoaded() { __lsan_do_leak_check(); }
#endif

class GlWindowEnvironment : public ::testing::Environment {
 public:
  GlWindowEnvironment(int argc, char** argv) : argc(argc), argv(argv) {}
  void SetUp() override {
    test_support::openGlWindow(argc, argv);
#ifdef MSAA_CUBE_TEST_SANITIZED
    std::atexit(checkLeaksWhileTheDriverIsLoaded);
#endif
  }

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
