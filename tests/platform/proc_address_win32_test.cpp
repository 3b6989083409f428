// Function lookup on Windows through wglGetProcAddress, on the test window's context: null
// for a name the driver lacks, the driver's own address for one it has, and null for the
// odd answers some drivers give instead of null.
#include "platform/proc_address_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "gl/extension_entry_points.h"

namespace {

using platform::ProcAddress;

ProcAddress fromValue(std::intptr_t value) { return reinterpret_cast<ProcAddress>(value); }

TEST(WglLookupTest, ANameTheDriverLacksIsNull) {
  const char* const names[] = {"glMadeUpFramebufferFunctionEXT", "wglNoSuchFunctionARB",
                               "glGenFramebuffersX", "glgenframebuffers", ""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::lookUpProcAddress(name), nullptr);
  }
}

TEST(WglLookupTest, FindsEachFramebufferFunctionWhereWglGetProcAddressDoes) {
  for (const ExtensionEntryPoint& entryPoint : framebufferEntryPointTable) {
    SCOPED_TRACE(entryPoint.name);
    const ProcAddress found = platform::lookUpProcAddress(entryPoint.name);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(found, reinterpret_cast<ProcAddress>(wglGetProcAddress(entryPoint.name)));
  }
}

TEST(WglLookupTest, AnswersThatStandForAMissingNameBecomeNull) {
  for (const std::intptr_t missing : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(platform::nullWhenMissing(fromValue(missing)), nullptr);
  }
  for (const std::intptr_t kept : {4, -2, 0x10000}) {
    SCOPED_TRACE(kept);
    EXPECT_EQ(platform::nullWhenMissing(fromValue(kept)), fromValue(kept));
  }
  const ProcAddress real = reinterpret_cast<ProcAddress>(wglGetProcAddress("glGenFramebuffers"));
  EXPECT_EQ(platform::nullWhenMissing(real), real);
}

}  // namespace
