// Tests of the framebuffer-object loader on the test window's real context, through a
// lookup that can withhold names, which Mesa's own never does.
#include "gl/loader.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "gl/driver_caps.h"
#include "gl/extension_entry_points.h"
#include "platform/proc_address.h"
#include "support/program_state.h"
#include "support/stdout_capture.h"

// Names a table row in test output.
void PrintTo(const ExtensionEntryPoint& slot, std::ostream* out) { *out << slot.name; }

namespace {

using test_support::capsListing;

// The program's own table: the 20 names in lookup order, each with its slot.
using Slot = ExtensionEntryPoint;
const auto& framebufferSlots = framebufferEntryPointTable;

platform::ProcAddress slotValue(const Slot& slot) { return slot.slotValue(extensionEntryPoints); }

const char* const supportedLine = "Video card supports GL_ARB_framebuffer_object.\n";
const char* const unsupportedLine = "Video card does NOT support GL_ARB_framebuffer_object.\n";

// The real lookup, except for one name it answers with null; it notes what it was asked.
const char* withheldName = nullptr;
std::vector<std::string> requestedNames;

platform::ProcAddress withholdingLookup(const char* name) {
  requestedNames.emplace_back(name);
  if (withheldName != nullptr && std::strcmp(name, withheldName) == 0) return nullptr;
  return platform::lookUpProcAddress(name);
}

// Every test starts from empty slots and leaves the test window's own behind.
class FramebufferEntryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    extensionEntryPoints = ExtensionEntryPoints{};
    withheldName = nullptr;
    requestedNames.clear();
  }

  test_support::EntryPointsGuard entryPoints;
};

TEST_F(FramebufferEntryPointsTest, RealLookupFindsAllTwenty) {
  DriverCaps caps;
  caps.collect();
  test_support::StdoutCapture capture;
  const bool supported = loadFramebufferEntryPoints(caps);

  EXPECT_EQ(capture.text(), supportedLine);
  EXPECT_TRUE(supported);
  for (const Slot& slot : framebufferSlots) {
    SCOPED_TRACE(slot.name);
    EXPECT_NE(slotValue(slot), nullptr);
    EXPECT_EQ(slotValue(slot), platform::lookUpProcAddress(slot.name));
  }
}

TEST_F(FramebufferEntryPointsTest, AsksForTheTwentyNamesInSlotOrder) {
  test_support::StdoutCapture capture;
  const bool supported =
      loadFramebufferEntryPoints(capsListing("GL_ARB_framebuffer_object"), withholdingLookup);

  std::vector<std::string> slotNames;
  for (const Slot& slot : framebufferSlots) slotNames.emplace_back(slot.name);
  EXPECT_EQ(requestedNames, slotNames);
  EXPECT_EQ(capture.text(), supportedLine);
  EXPECT_TRUE(supported);
}

TEST_F(FramebufferEntryPointsTest, WithoutTheExtensionNothingIsLookedUp) {
  const char* const lists[] = {
      "",
      "GL_EXT_framebuffer_object GL_EXT_framebuffer_blit",
      "GL_ARB_framebuffer_object_x gl_arb_framebuffer_object GL_ARB_framebuffer",
  };
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    requestedNames.clear();
    test_support::StdoutCapture capture;
    const bool supported = loadFramebufferEntryPoints(capsListing(list), withholdingLookup);

    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(supported);
    EXPECT_TRUE(requestedNames.empty());
    for (const Slot& slot : framebufferSlots) EXPECT_EQ(slotValue(slot), nullptr) << slot.name;
  }
}

class WithheldEntryPointTest : public FramebufferEntryPointsTest,
                               public ::testing::WithParamInterface<Slot> {};

// Even a function the program never calls, such as glFramebufferTexture3D, decides.
TEST_P(WithheldEntryPointTest, OneMissingNameMeansNoSupport) {
  withheldName = GetParam().name;
  test_support::StdoutCapture capture;
  const bool supported =
      loadFramebufferEntryPoints(capsListing("GL_ARB_framebuffer_object"), withholdingLookup);

  EXPECT_EQ(capture.text(), unsupportedLine);
  EXPECT_FALSE(supported);
  for (const Slot& slot : framebufferSlots) {
    SCOPED_TRACE(slot.name);
    if (std::strcmp(slot.name, GetParam().name) == 0) {
      EXPECT_EQ(slotValue(slot), nullptr);
    } else {
      EXPECT_EQ(slotValue(slot), platform::lookUpProcAddress(slot.name));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachOfTheTwenty, WithheldEntryPointTest,
                         ::testing::ValuesIn(framebufferSlots),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
