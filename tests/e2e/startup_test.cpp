// Start-up and end of the real program under Xvfb on Mesa: what it prints for the
// driver it meets, that its window runs, and how it leaves (Escape, the window
// manager's close) with or without the GL context to release its objects in.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/llvmpipe_report.h"
#include "support/running_program.h"

namespace {

using test_support::ExitStatus;
using test_support::Launch;
using test_support::readLines;
using test_support::RunningProgram;

// Most checks here compare the program's whole standard output with a known report, so an extra or
// missing line fails just as a wrong one does. A test first completes its Launch with environment,
// trace or arguments, because RunningProgram starts the child from it. It then waits for a drawn
// window before it sends keys or reads output, and reads a GL trace only after the program has
// ended, since the deletions belong to the exit.
const std::vector<std::string> llvmpipeReport = test_support::llvmpipeReport();

// softpipe offers one sample at most: both multisample storage calls fail, which
// leaves the two renderbuffers without an image (Mesa's default, empty RGBA).
const std::vector<std::string> softpipeReport = {
    "Video card supports GL_ARB_framebuffer_object.",
    "",
    "===== FBO STATUS =====",
    "Max Number of Color Buffer Attachment Points: 8",
    "Max Number of Samples for MSAA: 1",
    "Color Attachment 0: GL_RENDERBUFFER, 0x0, GL_RGBA, MSAA(0)",
    "Depth Attachment: GL_RENDERBUFFER, 0x0, GL_RGBA, MSAA(0)",
    "",
    "[ERROR] Framebuffer incomplete: Attachment is NOT complete.",
    "MSAA is off: the multisample framebuffer is not complete.",
};

// The output of those lines, each ended by a newline.
std::string textOf(const std::vector<std::string>& lines) {
  // An empty entry becomes a bare newline, so the blank lines of a report are compared too: {"a",
  // "", "b"} gives "a\n\nb\n".
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The values keep their prefixes, so they are compared with texts such as "ids=0" and
// "context=yes". The count field is read but not kept.
struct TraceCall {
  std::string function;
  std::string ids;
  std::string context;
};

// One line of the GL trace: "glDeleteFramebuffers n=1 ids=2 context=yes".
TraceCall parseTraceLine(const std::string& line) {
  // The stream splits at blanks. A line with too few fields leaves the later strings empty, which
  // then fails the check for "context=yes".
  std::istringstream fields(line);
  std::string function, count, ids, context;
  fields >> function >> count >> ids >> context;
  return {function, ids, context};
}
// Holds no state: the helpers take the running program as an argument, and the weak driver tests
// inherit them.
class StartupTest : public ::testing::Test {
 protected:
  // Runs a few more frames, so that anything printed per frame would have shown up.
  void letFramesPass(RunningProgram& program) {
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void. A failed
    // wait marks the test as failed but ends only the helper.
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(program.x.waitForNewFrame(program.window)) << program.describe();
    }
  }

  // Comparing with an empty list, rather than asking for emptiness, makes a failure print the
  // error lines that were found.
  void expectNoGlError(const RunningProgram& program) {
    EXPECT_EQ(test_support::glErrorLines(program.process.stderrText()), std::vector<std::string>{})
        << program.describe();
  }
};

TEST_F(StartupTest, PrintsTheFramebufferReportThenNothingUntilAKeyAndRaisesNoGlError) {
  RunningProgram program(test_support::programLaunch("report"));
  ASSERT_TRUE(program.waitUntilDrawn());
  letFramesPass(program);
  EXPECT_EQ(program.process.stdoutText(), textOf(llvmpipeReport)) << program.describe();

  EXPECT_TRUE(program.quitWithEscape());
  // The second comparison, after the exit, catches anything printed on the way out.
  EXPECT_EQ(program.process.stdoutText(), textOf(llvmpipeReport)) << program.describe();
  expectNoGlError(program);
}

TEST_F(StartupTest, SpaceTurnsMsaaOffThenOnAgain) {
  RunningProgram program(test_support::programLaunch("space"));
  ASSERT_TRUE(program.waitUntilDrawn());

  ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
  ASSERT_TRUE(program.process.waitForLine("MSAA mode: 0")) << program.describe();
  ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
  ASSERT_TRUE(program.process.waitForLine("MSAA mode: 4")) << program.describe();
  // The waits only prove that the lines came. The whole text also proves that each press printed
  // exactly one.
  EXPECT_EQ(program.process.stdoutText(), textOf(llvmpipeReport) + "MSAA mode: 0\nMSAA mode: 4\n")
      << program.describe();

  EXPECT_TRUE(program.quitWithEscape());
  expectNoGlError(program);
}

// Neither weak driver offers MSAA: start-up says why, and space prints 0 every time.
struct WeakDriverStart {
  // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  // This variable is set to the value below for the child, which selects or limits the driver it
  // meets.
  const char* variable;
  const char* value;
  std::vector<std::string> report;
};

// GoogleTest finds this function through the namespace of its argument. Without it, a failing case
// would be shown as raw bytes.
void PrintTo(const WeakDriverStart& driver, std::ostream* out) { *out << driver.name; }

// Must stay below softpipeReport: globals of one file are initialised in order, and the second
// entry copies that vector.
const WeakDriverStart weakDriverStarts[] = {
    {"NoFramebufferObjects",
     "MESA_EXTENSION_OVERRIDE",
     "-GL_ARB_framebuffer_object",
     {"Video card does not support GL_ARB_framebuffer_object: the model is not drawn."}},
    {"Softpipe", "GALLIUM_DRIVER", "softpipe", softpipeReport},
};

// StartupTest is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class WeakDriverStartupTest : public StartupTest,
                              public ::testing::WithParamInterface<WeakDriverStart> {};

TEST_P(WeakDriverStartupTest, SaysWhyMsaaIsOffAndSpacePrintsZero) {
  const WeakDriverStart& driver = GetParam();
  // Only the extension case is skipped with the core renderer; Softpipe still runs. The
  // std::string makes this a comparison of text, not of pointers.
  if (test_support::testingCoreRenderer() && std::string(driver.name) == "NoFramebufferObjects") {
    GTEST_SKIP() << test_support::noExtensionOverrideInCore;
  }
  Launch launch = test_support::programLaunch(std::string("start-") + driver.name);
  launch.setEnv.emplace_back(driver.variable, driver.value);
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());
  letFramesPass(program);
  EXPECT_EQ(program.process.stdoutText(), textOf(driver.report)) << program.describe();

  // Both presses print the same line, so the wait is given the number of the press. Otherwise the
  // first line could satisfy the second wait.
  for (int press = 1; press <= 2; ++press) {
    ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
    ASSERT_TRUE(program.process.waitForLine("MSAA mode: 0", press)) << program.describe();
  }
  EXPECT_EQ(program.process.stdoutText(), textOf(driver.report) + "MSAA mode: 0\nMSAA mode: 0\n")
      << program.describe();

  EXPECT_TRUE(program.quitWithEscape());
}

// The last argument names each case after its driver instead of its index, so a test ends in
// "/Softpipe" rather than "/1".
INSTANTIATE_TEST_SUITE_P(WeakDrivers, WeakDriverStartupTest, ::testing::ValuesIn(weakDriverStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, EscapeDeletesTheGlObjectsWhileTheContextIsCurrent) {
  Launch launch = test_support::programLaunch("escape");
  const std::string tracePath = test_support::testOutputPath("escape-gl-trace.txt");
  test_support::addGlTrace(launch, tracePath);
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());
  EXPECT_TRUE(program.quitWithEscape());

  const std::vector<std::string> trace = readLines(tracePath);
  std::map<std::string, std::set<std::string>> deletedIds;
  for (const std::string& line : trace) {
    const TraceCall call = parseTraceLine(line);
    EXPECT_EQ(call.context, "context=yes") << line;
    // One object a call, never the id 0 of an object already forgotten.
    EXPECT_NE(call.ids, "ids=0") << line;
    // A comma would mean several ids in one call.
    EXPECT_EQ(call.ids.find(','), std::string::npos) << line;
    // The sets keep distinct ids for each function, so a repeated deletion would not raise their
    // sizes. The line count below reveals it.
    deletedIds[call.function].insert(call.ids);
  }
  // The shader renderer has one texture more: its overlay font.
  const std::size_t textures = test_support::testingCoreRenderer() ? 2 : 1;
  EXPECT_EQ(deletedIds["glDeleteTextures"].size(), textures);
  EXPECT_EQ(deletedIds["glDeleteFramebuffers"].size(), 2u);
  EXPECT_EQ(deletedIds["glDeleteRenderbuffers"].size(), 3u);
  // The sets hold 1 + 2 + 3 = 6 ids, or 7 with the font texture. An equal number of lines means
  // that no id was deleted twice and no other call was traced.
  EXPECT_EQ(trace.size(), 5u + textures) << "trace file " << tracePath;
  expectNoGlError(program);
}

TEST_F(StartupTest, ClosedByTheWindowManagerExitsCleanlyWithoutGlCalls) {
  Launch launch = test_support::programLaunch("close");
  const std::string tracePath = test_support::testOutputPath("close-gl-trace.txt");
  test_support::addGlTrace(launch, tracePath);
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());

  program.x.sendDeleteWindow(program.window);
  const std::optional<ExitStatus> status = program.process.waitForExit();
  // No value means that the program did not end in time, so this has to be ruled out before the
  // status is read.
  ASSERT_TRUE(status.has_value()) << "still running after the close\n" << program.describe();
  EXPECT_TRUE(status->isSuccess()) << status->describe() << "\n" << program.describe();
  // The toolkit has destroyed the context by the time the release runs.
  EXPECT_EQ(readLines(tracePath), std::vector<std::string>{}) << "trace file " << tracePath;
  expectNoGlError(program);
}

TEST_F(StartupTest, ToolkitOptionsAreConsumedAndTheWindowKeepsItsPlaceAndSize) {
  // The option asks for a size and place unlike the expected 800x600 at 100,100, so the test fails
  // if the toolkit's option wins.
  RunningProgram program(test_support::programLaunch("geometry", {"-geometry", "300x200+0+0"}));
  ASSERT_TRUE(program.waitUntilDrawn());
  const std::optional<test_support::WindowGeometry> place = program.x.geometry(program.window);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->width, 800);
  EXPECT_EQ(place->height, 600);
  EXPECT_EQ(place->x, 100);
  EXPECT_EQ(place->y, 100);
  EXPECT_EQ(program.process.stdoutText(), textOf(llvmpipeReport)) << program.describe();
  EXPECT_TRUE(program.quitWithEscape());
}

TEST_F(StartupTest, AnEmptyArgumentVectorGivesTheWindowTheProgramsName) {
  Launch launch = test_support::programLaunch("unused");
  // The program's own name is the first entry of argv, so clearing the list removes that as well
  // as the options.
  launch.argv.clear();
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());
  EXPECT_EQ(program.process.stdoutText(), textOf(llvmpipeReport)) << program.describe();
  EXPECT_TRUE(program.quitWithEscape());
}

}  // namespace
