// The real program's steady frames take nothing from the heap: every allocation of
// malloc, calloc, realloc, the aligned forms and what is built on them (operator new,
// strdup, std::string) is counted by a preload while the program runs undisturbed in
// each of its drawing states, and none may come from the program's own code. The
// driver's and the X libraries' own allocations are theirs (see
// support/preload/frame_allocations.cpp for how they are told apart).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/running_program.h"

namespace {

using test_support::RunningProgram;

struct DrawingState {
  const char* name;
  // Keys pressed before the count begins; ' ' is space.
  const char* keys;
  // "MSAA mode:" lines those keys print: seeing them shows that all the keys have
  // been taken, since the program reads its events in order.
  int msaaLines;
  std::vector<std::string> arguments = {};
};

// Names the case in test output.
void PrintTo(const DrawingState& state, std::ostream* out) { *out << state.name; }

const DrawingState drawingStates[] = {
    {"filledWithMsaa", "", 0},
    {"filledWithoutMsaa", " ", 1},
    {"wireframeWithoutMsaa", "d ", 1},
    // The lab, every mode on one side or the other, targets made at its first frame.
    {"labSsaa4BesideFxaa", "", 0, {"--renderer=core", "--aa=ssaa4", "--compare=fxaa", "--loupe"}},
    {"labSampleShadingBesideSsaa3",
     "",
     0,
     {"--renderer=core", "--aa=msaa-sample-shading", "--compare=ssaa3", "--loupe"}},
    {"labSsaa2BesideOff", "", 0, {"--renderer=core", "--aa=ssaa2", "--compare=off"}},
    // Each subject beside the teapot's, in the modes it is for.
    {"labGlossySampleShadingBesideMsaa",
     "",
     0,
     {"--renderer=core", "--subject=glossy", "--aa=msaa-sample-shading", "--compare=msaa"}},
    {"labTextureSsaa4BesideFxaa",
     "",
     0,
     {"--renderer=core", "--subject=texture", "--aa=ssaa4", "--compare=fxaa"}},
    {"labFenceA2cBesideSsaa3",
     "",
     0,
     {"--renderer=core", "--subject=fence", "--aa=msaa-a2c", "--compare=ssaa3", "--loupe"}},
    {"labPatternMsaaBesideOff",
     "",
     0,
     {"--renderer=core", "--subject=pattern", "--aa=msaa", "--compare=off"}},
    {"labTentBesideTaa", "", 0, {"--renderer=core", "--aa=msaa-tent", "--compare=taa"}},
    {"labGaussianBesideBlackmanHarris",
     "",
     0,
     {"--renderer=core", "--aa=msaa-gaussian", "--compare=msaa-blackman-harris"}},
};

int msaaLineCount(const std::string& stdoutText) {
  int count = 0;
  for (const std::string& line : test_support::completeLines(stdoutText)) {
    count += line.rfind("MSAA mode: ", 0) == 0 ? 1 : 0;
  }
  return count;
}

struct Summary {
  bool read = false;
  double frames = 0;
  unsigned long long program = 0, libraries = 0, before = 0;
};

Summary summaryOf(const std::vector<std::string>& report) {
  Summary summary;
  if (report.empty()) return summary;
  double seconds = 0;
  summary.read =
      std::sscanf(report.back().c_str(),
                  "measured %lf frames in %lf s: %llu allocations of the program, %llu of "
                  "libraries; %llu allocations before",
                  &summary.frames, &seconds, &summary.program, &summary.libraries,
                  &summary.before) == 5;
  return summary;
}

// The report with the program's calls ("program call at 0x…") given the names of their
// functions, source files and lines.
std::string withProgramCallsNamed(const std::vector<std::string>& report) {
  std::string text;
  for (const std::string& line : report) {
    text += line + "\n";
    char address[32] = "";
    if (std::sscanf(line.c_str(), "  program call at %31s", address) != 1) continue;
    test_support::Launch launch;
    launch.binary = "/usr/bin/addr2line";
    launch.argv = {"addr2line", "-Cfipe", MSAA_CUBE_BINARY, address};
    test_support::ChildProcess symbolizer(launch);
    if (!symbolizer.waitForExit().has_value()) continue;
    for (const std::string& name : test_support::completeLines(symbolizer.stdoutText())) {
      text += "      " + name + "\n";
    }
  }
  return text;
}

class FrameAllocationTest : public ::testing::TestWithParam<DrawingState> {};

TEST_P(FrameAllocationTest, SteadyFramesAllocateNothingOfTheProgramsOwn) {
  if (test_support::sanitizedBuild) {
    GTEST_SKIP() << "the sanitizer runtime owns malloc in this build, and a preload that "
                    "takes it over cannot stand in front of it; the plain build runs this";
  }
  const DrawingState state = GetParam();
  const std::string report =
      test_support::testOutputPath(std::string("allocations-") + state.name + ".txt");
  const std::string start = report + ".start";
  std::filesystem::remove(start);

  test_support::Launch launch = test_support::programLaunch(std::string("alloc-") + state.name, state.arguments);
  test_support::addPreload(launch, MSAA_CUBE_FRAME_ALLOCATIONS);
  launch.setEnv.emplace_back("MSAA_CUBE_ALLOCATION_REPORT", report);
  launch.setEnv.emplace_back("MSAA_CUBE_ALLOCATION_START", start);
  launch.setEnv.emplace_back("MSAA_CUBE_WARM_UP_FRAMES", "20");
  launch.setEnv.emplace_back("MSAA_CUBE_WARM_UP_SECONDS", "0.5");
  // Long enough to take in what the program does only now and then, such as renewing
  // the frame-rate text once a second.
  launch.setEnv.emplace_back("MSAA_CUBE_MEASURED_FRAMES", "60");
  launch.setEnv.emplace_back("MSAA_CUBE_MEASURED_SECONDS", "1.5");
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());

  for (const char* key = state.keys; *key != '\0'; ++key) {
    ASSERT_TRUE(program.x.tapKey(program.window, *key == ' ' ? XK_space : XK_d));
  }
  ASSERT_TRUE(program.process.waitForOutput([&](const std::string& text) {
    return msaaLineCount(text) == state.msaaLines;
  })) << program.describe();
  std::ofstream{start}.close();

  ASSERT_TRUE(test_support::waitUntil([&] { return std::filesystem::exists(report); }))
      << "no allocation report at " << report << "\n"
      << program.describe();
  const std::vector<std::string> lines = test_support::readLines(report);
  const Summary summary = summaryOf(lines);
  ASSERT_TRUE(summary.read) << withProgramCallsNamed(lines);
  // The count is live: the program and its libraries allocate plenty while starting.
  EXPECT_GT(summary.before, 0u) << withProgramCallsNamed(lines);
  EXPECT_GE(summary.frames, 60.0);
  EXPECT_EQ(summary.program, 0u) << withProgramCallsNamed(lines);

  EXPECT_TRUE(program.quitWithEscape());
  EXPECT_EQ(test_support::glErrorLines(program.process.stderrText()), std::vector<std::string>{})
      << program.describe();
}

INSTANTIATE_TEST_SUITE_P(DrawingStates, FrameAllocationTest, ::testing::ValuesIn(drawingStates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
