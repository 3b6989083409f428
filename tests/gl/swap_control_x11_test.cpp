// Swap control on X11 through the program's loader: GLX_EXT_swap_control's setter is
// called once with the current display and drawable and 0, only when the extension is
// listed and both of its functions are found. Xvfb offers no swap control, so the two
// functions are fakes handed out by the lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/driver_caps.h"
#include "gl/loader.h"
#include "platform/proc_address.h"
#include "support/program_state.h"
#include "support/stdout_capture.h"

// Xlib's macros (Bool, None, ...) clash with GoogleTest's names: included last.
#include <GL/glx.h>

namespace {

using test_support::capsListing;

class SwapControlTest : public ::testing::Test {
 protected:
  // The fakes stay in the slots no longer than the test.
  test_support::EntryPointsGuard entryPoints;
};

std::vector<std::string> requestedNames;

struct SetterCall {
  Display* display;
  GLXDrawable drawable;
  int interval;
};

std::vector<SetterCall> setterCalls;
int getterCalls = 0;
const char* withheldSwapName = nullptr;

void fakeSwapInterval(Display* display, GLXDrawable drawable, int interval) {
  setterCalls.push_back({display, drawable, interval});
}

void fakeQueryDrawable(Display*, GLXDrawable, int, unsigned int*) { ++getterCalls; }

// Knows only the two swap-control names, and answers them with the fakes above.
platform::ProcAddress swapControlLookup(const char* name) {
  requestedNames.emplace_back(name);
  if (withheldSwapName != nullptr && std::strcmp(name, withheldSwapName) == 0) return nullptr;
  if (std::strcmp(name, "glXSwapIntervalEXT") == 0) {
    return reinterpret_cast<platform::ProcAddress>(fakeSwapInterval);
  }
  if (std::strcmp(name, "glXQueryDrawable") == 0) {
    return reinterpret_cast<platform::ProcAddress>(fakeQueryDrawable);
  }
  return nullptr;
}

TEST_F(SwapControlTest, LoadSwapControlSetsIntervalZeroOnlyWithBothFunctions) {
  const struct {
    const char* what;
    const char* extensions;
    const char* withheld;
    bool setsInterval;
  } cases[] = {
      {"not listed",
       "WGL_EXT_swap_control GLX_MESA_swap_control GLX_EXT_swap_control_tear GLX_EXT_swap", nullptr,
       false},
      {"listed, both found", "GLX_ARB_multisample GLX_EXT_swap_control", nullptr, true},
      {"listed, getter missing", "GLX_EXT_swap_control", "glXQueryDrawable", false},
      {"listed, setter missing", "GLX_EXT_swap_control", "glXSwapIntervalEXT", false},
  };
  for (const auto& swap : cases) {
    SCOPED_TRACE(swap.what);
    setterCalls.clear();
    getterCalls = 0;
    withheldSwapName = swap.withheld;
    test_support::StdoutCapture capture;
    loadSwapControl(capsListing(swap.extensions), swapControlLookup);

    EXPECT_EQ(getterCalls, 0);
    if (swap.setsInterval) {
      EXPECT_EQ(capture.text(), "Video card supports GLX_EXT_swap_control.\n");
      ASSERT_EQ(setterCalls.size(), 1u);
      EXPECT_EQ(setterCalls[0].display, glXGetCurrentDisplay());
      EXPECT_EQ(setterCalls[0].drawable, glXGetCurrentDrawable());
      EXPECT_EQ(setterCalls[0].interval, 0);
    } else {
      EXPECT_EQ(capture.text(), "");
      EXPECT_TRUE(setterCalls.empty());
    }
  }
  withheldSwapName = nullptr;
}

}  // namespace
