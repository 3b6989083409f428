// The order of the real program's calls, recorded by the GL trace preload: start-up from
// glutInit to the main loop, and the second frame's off-screen and window passes. The
// program exists to show these steps in this order; a reordering of any two fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "support/gl_calls.h"
#include "support/running_program.h"
#include "support/wait.h"

namespace {

using test_support::framePassCalls;
using test_support::readLines;
using test_support::RunningProgram;
using test_support::sameCalls;
using test_support::startUpCalls;

class GlCallOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::testingCoreRenderer()) {
      GTEST_SKIP() << "the order of the fixed-function program's calls";
    }
  }
};

TEST_F(GlCallOrderTest, StartUpAndTheSecondFrameMakeTheirCallsInOrder) {
  test_support::Launch launch = test_support::programLaunch("call-order");
  const std::string tracePath = test_support::testOutputPath("call-order-gl-trace.txt");
  std::remove(tracePath.c_str());
  test_support::addGlTrace(launch, tracePath);
  launch.setEnv.emplace_back("MSAA_CUBE_GL_TRACE_CALLS", "2");
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());
  std::vector<std::string> trace;
  const auto swaps = [&] { return std::count(trace.begin(), trace.end(), "glutSwapBuffers"); };
  ASSERT_TRUE(test_support::waitUntil([&] {
    trace = readLines(tracePath);
    return swaps() == 2;
  })) << "trace file "
      << tracePath;
  EXPECT_TRUE(program.quitWithEscape());

  const auto loop = std::find(trace.begin(), trace.end(), "glutMainLoop");
  ASSERT_NE(loop, trace.end()) << "trace file " << tracePath;
  const std::vector<std::string> startUp(trace.begin(), loop + 1);
  EXPECT_TRUE(sameCalls(startUpCalls(launch.argv.front()), startUp))
      << "start-up, trace file " << tracePath;

  // The second frame, from the first swap's end; ids as start-up made them.
  const auto firstSwap = std::find(loop, trace.end(), "glutSwapBuffers");
  std::vector<std::string> expected = startUpCalls(launch.argv.front());
  expected.insert(expected.end(), framePassCalls.begin(), framePassCalls.end());
  std::vector<std::string> actual = startUp;
  actual.insert(actual.end(), firstSwap + 1,
                firstSwap + 1 +
                    std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(framePassCalls.size()),
                                             std::distance(firstSwap + 1, trace.end())));
  EXPECT_TRUE(sameCalls(expected, actual)) << "the second frame, trace file " << tracePath;
}

}  // namespace
