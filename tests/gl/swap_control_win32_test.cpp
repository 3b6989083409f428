// Swap control on Windows, on its real present path: WGL_EXT_swap_control as the GL
// extension string lists it, wglSwapIntervalEXT called once with 0 when it and
// wglGetSwapIntervalEXT are both found, and the interval read back with the latter.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/driver_caps.h"
#include "gl/loader.h"
#include "platform/proc_address.h"
#include "platform/swap_control.h"
#include "support/stdout_capture.h"

namespace {

// The interval of the test window now, read with the real functions.
int swapIntervalNow() {
  lookUpSwapControl();
  return currentSwapInterval();
}

DriverCaps announcingCaps() {
  DriverCaps caps;
  caps.collectFrom(platform::swapControlExtensionList());
  return caps;
}

// The real lookup, which notes the names asked for, withholds one if told to, and hands
// out a setter that records its calls before passing them on to the driver's.
std::vector<std::string> requestedNames;
const char* withheldName = nullptr;
std::vector<int> setterCalls;

using WglSwapInterval = int(__stdcall*)(int);
WglSwapInterval driverSetter = nullptr;

int __stdcall recordingSetter(int interval) {
  setterCalls.push_back(interval);
  return driverSetter(interval);
}

platform::ProcAddress recordingLookup(const char* name) {
  requestedNames.emplace_back(name);
  if (withheldName != nullptr && std::strcmp(name, withheldName) == 0) return nullptr;
  const platform::ProcAddress real = platform::lookUpProcAddress(name);
  if (std::strcmp(name, "wglSwapIntervalEXT") != 0 || real == nullptr) return real;
  driverSetter = reinterpret_cast<WglSwapInterval>(real);
  return reinterpret_cast<platform::ProcAddress>(recordingSetter);
}

class SwapControlTest : public ::testing::Test {
 protected:
  // Starts from interval 1, so that a 0 afterwards is the loader's doing.
  void SetUp() override {
    ASSERT_TRUE(lookUpSwapControl());
    setSwapInterval(1);
    ASSERT_EQ(currentSwapInterval(), 1);
    requestedNames.clear();
    setterCalls.clear();
    withheldName = nullptr;
  }
  void TearDown() override { withheldName = nullptr; }
};

TEST_F(SwapControlTest, TheGlExtensionStringAnnouncesIt) {
  EXPECT_STREQ(platform::swapControlExtension, "WGL_EXT_swap_control");
  EXPECT_STREQ(platform::swapControlExtensionList(),
               reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  EXPECT_TRUE(announcingCaps().hasExtension("WGL_EXT_swap_control"));
}

TEST_F(SwapControlTest, SetsIntervalZeroOnceAndSaysSo) {
  test_support::StdoutCapture capture;
  loadSwapControl(announcingCaps(), recordingLookup);

  EXPECT_EQ(capture.text(), "Video card supports WGL_EXT_swap_control.\n");
  EXPECT_EQ(requestedNames,
            (std::vector<std::string>{"wglSwapIntervalEXT", "wglGetSwapIntervalEXT"}));
  EXPECT_EQ(setterCalls, std::vector<int>{0});
  EXPECT_EQ(currentSwapInterval(), 0);
  // Frames are presented with it: the interval holds across buffer swaps.
  for (int frame = 0; frame < 3; ++frame) glutSwapBuffers();
  EXPECT_EQ(swapIntervalNow(), 0);
}

TEST_F(SwapControlTest, LeavesTheIntervalAloneWithoutBothFunctionsOrTheAnnouncement) {
  const struct {
    const char* what;
    const char* withheld;
    bool announced;
  } cases[] = {
      {"setter missing", "wglSwapIntervalEXT", true},
      {"getter missing", "wglGetSwapIntervalEXT", true},
      {"not announced", nullptr, false},
  };
  for (const auto& swap : cases) {
    SCOPED_TRACE(swap.what);
    withheldName = swap.withheld;
    setterCalls.clear();
    DriverCaps caps = swap.announced ? announcingCaps() : DriverCaps{};
    if (!swap.announced) caps.collectFrom("WGL_EXT_swap_control_tear WGL_ARB_pixel_format");
    test_support::StdoutCapture capture;
    loadSwapControl(caps, recordingLookup);

    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(setterCalls.empty());
    EXPECT_EQ(swapIntervalNow(), 1);
  }
}

}  // namespace
