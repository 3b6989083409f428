// The all-or-nothing verdict on the framebuffer-object functions with the real Windows
// lookup: a table in which one name is made up, which the driver then does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "gl/driver_caps.h"
#include "gl/extension_entry_points.h"
#include "gl/loader.h"
#include "platform/proc_address.h"
#include "support/program_state.h"
#include "support/stdout_capture.h"

namespace {

constexpr const char* madeUpName = "glMadeUpFramebufferFunctionEXT";

class MadeUpEntryPointTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { extensionEntryPoints = ExtensionEntryPoints{}; }

  test_support::EntryPointsGuard entryPoints;
};

// The program's table, with the name of the row for `replaced` made up; the row's slot
// stays the same.
std::array<ExtensionEntryPoint, std::size(framebufferEntryPointTable)> tableReplacing(
    const char* replaced) {
  std::array<ExtensionEntryPoint, std::size(framebufferEntryPointTable)> table{};
  std::copy(std::begin(framebufferEntryPointTable), std::end(framebufferEntryPointTable),
            table.begin());
  for (ExtensionEntryPoint& row : table) {
    if (std::strcmp(row.name, replaced) == 0) row.name = madeUpName;
  }
  return table;
}

// Even a function the program never calls, such as glFramebufferTexture3D, decides.
TEST_P(MadeUpEntryPointTest, OneNameTheDriverLacksMeansNoSupport) {
  const auto table = tableReplacing(GetParam());
  DriverCaps caps;
  caps.collect();
  test_support::StdoutCapture capture;
  const bool supported = loadFramebufferEntryPoints(caps, table.data(), table.size());

  EXPECT_EQ(capture.text(), "Video card does NOT support GL_ARB_framebuffer_object.\n");
  EXPECT_FALSE(supported);
  for (const ExtensionEntryPoint& row : framebufferEntryPointTable) {
    SCOPED_TRACE(row.name);
    const platform::ProcAddress slot = row.slotValue(extensionEntryPoints);
    if (std::strcmp(row.name, GetParam()) == 0) {
      EXPECT_EQ(slot, nullptr);
    } else {
      EXPECT_NE(slot, nullptr);
      EXPECT_EQ(slot, platform::lookUpProcAddress(row.name));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FirstNeverCalledAndLast, MadeUpEntryPointTest,
                         ::testing::Values("glGenFramebuffers", "glFramebufferTexture3D",
                                           "glIsRenderbuffer"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
