// The real program started for an end-to-end test, with its window found on the X server
// and a test connection to drive it: the few lines every end-to-end test begins with.
//
//   RunningProgram program(programLaunch("space"));
//   ASSERT_TRUE(program.waitUntilDrawn());
//   program.x.tapKey(program.window, XK_space);
//   EXPECT_TRUE(program.process.waitForLine("MSAA mode: 0")) << program.describe();
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_output.h"
#include "support/x_session.h"

namespace test_support {

// The title the program gives its window when it has no argv[0] or an empty one.
inline constexpr const char* defaultWindowTitle = "msaa-cube";

// True in the run of these cases against the shader renderer (MSAA_CUBE_E2E_RENDERER).
bool testingCoreRenderer();

// Where a case does not apply to the shader renderer: taking the extension's name from
// the driver's list takes no framebuffer objects from a core-profile context, which has
// them built in.
inline constexpr const char* noExtensionOverrideInCore =
    "a core profile has framebuffer objects whatever its extension list says";

// The multisampling probe (--probe) inspects the fixed-function renderer's context; with
// --renderer core it is a usage error.
inline constexpr const char* probeIsFixedFunctionOnly =
    "--probe runs with the fixed-function renderer only";

// A launch of the program with a unique argv[0] (its window title) made from `tag`, the
// given further arguments, and MESA_DEBUG=1 so that Mesa reports every GL error on
// standard error (see glErrorLines). With MSAA_CUBE_E2E_RENDERER set, "--renderer=" and its
// value come first among the arguments.
Launch programLaunch(const std::string& tag, const std::vector<std::string>& arguments = {});

// Adds `library` to the launch's LD_PRELOAD. The loader splits that list at spaces and
// colons, so a library whose path holds one is preloaded through a link of a name
// without them (in a folder of the temporary directory, removed when the test ends).
// The suite's own preloaded libraries are built like the program, sanitizers and all.
void addPreload(Launch& launch, const std::string& library);

// Runs the launch through a shell that lets files grow to `blocks` of 512 bytes only, with
// the signal the limit sends ignored, so that a write past it fails (EFBIG) instead.
void limitFileSize(Launch& launch, int blocks);

// Adds the preload that records the program's GL deletions into `traceFile`, and with
// `frames` also the end of each frame and each read-back (support/preload/gl_trace.cpp).
void addGlTrace(Launch& launch, const std::string& traceFile, bool frames = false);

// In the sanitized build, for a program started from programLaunch that has ended: its
// standard error holds no sanitizer report but the driver's leaks (see leak_report.h).
::testing::AssertionResult hasNoSanitizerFinding(const ChildProcess& process);

// The lines in which Mesa reported a GL error, but those that contain one of `allowed`.
std::vector<std::string> glErrorLines(const std::string& stderrText,
                                      const std::vector<std::string>& allowed = {});

// What the suite's schema check (support/check_json_schema.py, draft 2020-12) says of the
// JSON file at `path` against the schema at `schema`; empty when the file is valid.
std::string schemaProblems(const std::string& schema, const std::string& path);

// The lines of a text file; none when it does not exist.
std::vector<std::string> readLines(const std::string& path);

struct RunningProgram {
  // Starts the program; its window is looked for by argv[0], or by the program's own
  // title when there is no argv[0] or it is empty.
  explicit RunningProgram(const Launch& launch);
  // In the sanitized build, a program that has ended must have left no sanitizer report
  // but the driver's leaks (see leak_report.h): a test failure otherwise.
  ~RunningProgram();

  // The window is mapped and the program has drawn at least one frame in it since.
  ::testing::AssertionResult waitUntilDrawn(Milliseconds timeout = defaultTimeout);

  // Presses Escape; succeeds once the program has ended with status 0.
  ::testing::AssertionResult quitWithEscape();

  // The program's output and end so far, for a failure message.
  std::string describe() const { return process.describe(); }

  std::string title;
  ChildProcess process;
  XSession x;
  Window window = None;
};

}  // namespace test_support
