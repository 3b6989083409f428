// The anti-aliasing lab of the real program (--renderer core): its keys, its options and
// every mode on both sides of the compare view under MESA_DEBUG=1, the list of modes, and
// a mode that the driver cannot draw reported instead of drawn.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/lab_picture.h"
#include "support/running_program.h"

namespace {

using test_support::ChildProcess;
using test_support::completeLines;
using test_support::ExitStatus;
using test_support::Image;
using test_support::Launch;
using test_support::RunningProgram;
using test_support::showsDivider;

// Shown as the skip reason by each test below: labLaunch passes --renderer=core itself, so a run
// of the suite that already tests the core renderer would only repeat the same cases.
constexpr const char* labNamesItsRenderer = "the lab's cases name --renderer core themselves";

// A GL 3.3 without per-sample shading, from llvmpipe itself.
const std::vector<std::pair<std::string, std::string>> withoutSampleShading = {
    {"MESA_GL_VERSION_OVERRIDE", "3.3"}, {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_sample_shading"}};

// Takes the arguments by value so that the two fixed options can be put in front of the caller's
// without touching the caller's list. A test's own options therefore come after them on the
// command line, and an empty list still starts the lab with the core renderer.
Launch labLaunch(const std::string& tag, std::vector<std::string> arguments) {
  // The lab's image and keys without the panel over them (panel_e2e_test.cpp has it).
  arguments.insert(arguments.begin(), {"--renderer=core", "--no-panel"});
  return test_support::programLaunch(tag, arguments);
}

// Compares the list of error lines with an empty one rather than asking whether it is empty, so a
// failure prints the GL errors themselves. The tests that drive a running program call it after
// quitWithEscape, so that errors from the last frames and from shutting down are in the text too.
void expectNoGlError(const ChildProcess& process) {
  EXPECT_EQ(test_support::glErrorLines(process.stderrText()), std::vector<std::string>{})
      << process.describe();
}

// One key press and the exact line it must bring out. The line describes the state after the key,
// so a step is right only at its place in the sequence.
struct KeyStep {
  KeySym key;
  const char* line;  // what the program prints for it
};

// Drives one process through a single chain of states, so one run covers the keys and draws the
// modes one after the other. A step that goes wrong ends the test there, because the lines of the
// later steps build on the state it should have left.
TEST(LabTest, EveryKeyChangesTheLabAndEveryModeIsDrawnWithoutAGlError) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << labNamesItsRenderer;
  RunningProgram program(labLaunch("lab-keys", {}));
  ASSERT_TRUE(program.waitUntilDrawn());
  // The order matters. The program starts with A on msaa and B off, so the first m gives
  // msaa-sample-shading and the first N takes B from off to msaa. Upper and lower case letters are
  // mixed because both must act alike. An arrow moves the loupe by 4: Right to 116, Up to 180,
  // then Left and Down back to 112, 176. The last m on A goes from taa round to off, and the last
  // s returns to the first subject.
  const KeyStep steps[] = {
      {XK_m, "Lab: A msaa-sample-shading, B off, compare off, loupe off"},
      {XK_N, "Lab: A msaa-sample-shading, B msaa, compare off, loupe off"},
      {XK_c, "Lab: A msaa-sample-shading, B msaa, compare on, loupe off"},
      {XK_Z, "Lab: A msaa-sample-shading, B msaa, compare on, loupe on"},
      // Gamma for the modes that follow, on both sides and in the loupe.
      {XK_l, "Lab: gamma"},
      {XK_Right, "Loupe at 116, 176"},
      {XK_Up, "Loupe at 116, 180"},
      {XK_Left, "Loupe at 112, 180"},
      {XK_Down, "Loupe at 112, 176"},
      // Space: from a mode other than msaa to msaa, from msaa to off.
      {XK_space, "MSAA mode: 4"},
      {XK_space, "MSAA mode: 0"},
      {XK_M, "Lab: A msaa, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A msaa-sample-shading, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A msaa-a2c, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A ssaa2, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A ssaa3, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A ssaa4, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A fxaa, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A msaa-tent, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A msaa-gaussian, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A msaa-blackman-harris, B msaa, compare on, loupe on"},
      {XK_m, "Lab: A taa, B msaa, compare on, loupe on"},
      {XK_n, "Lab: A taa, B msaa-sample-shading, compare on, loupe on"},
      {XK_n, "Lab: A taa, B msaa-a2c, compare on, loupe on"},
      {XK_n, "Lab: A taa, B ssaa2, compare on, loupe on"},
      {XK_L, "Lab: linear light"},
      {XK_C, "Lab: A taa, B ssaa2, compare off, loupe on"},
      {XK_z, "Lab: A taa, B ssaa2, compare off, loupe off"},
      {XK_m, "Lab: A off, B ssaa2, compare off, loupe off"},
      // The subjects, the teapot's name left out as the plain program's.
      {XK_s, "Lab: A off, B ssaa2, compare off, loupe off, subject glossy"},
      {XK_S, "Lab: A off, B ssaa2, compare off, loupe off, subject texture"},
      {XK_s, "Lab: A off, B ssaa2, compare off, loupe off, subject fence"},
      {XK_s, "Lab: A off, B ssaa2, compare off, loupe off, subject pattern"},
      {XK_s, "Lab: A off, B ssaa2, compare off, loupe off"},
  };
  // The lines asked for so far, kept to tell a fresh line from an equal one printed earlier.
  std::vector<std::string> expected;
  for (const KeyStep& step : steps) {
    SCOPED_TRACE(step.line);
    ASSERT_TRUE(program.x.tapKey(program.window, step.key));
    // Added before the count below, so the count is at least 1 and includes the line being waited
    // for.
    expected.emplace_back(step.line);
    // Each key's line once more than before; lines repeat (space twice).
    int occurrences = 0;
    // Without the count, a repeated line would be found at once in the old output. "Lab: A
    // msaa-sample-shading, B msaa, compare on, loupe on" comes first from Z and again from the m
    // after M; at that second step the loop counts 2, and the wait lasts until the key has really
    // been handled.
    for (const std::string& line : expected) occurrences += line == step.line ? 1 : 0;
    ASSERT_TRUE(program.process.waitForLine(step.line, occurrences)) << program.describe();
    Image frame;
    // Waiting for a frame after each line gives the new state a chance to be drawn before the next
    // key replaces it; otherwise a mode could be passed over and its GL errors would not show up
    // at the end.
    ASSERT_TRUE(program.x.waitForNewFrame(program.window, &frame)) << program.describe();
    // The line belongs to one step, the c key, where compare is on and the loupe still off, so the
    // divider is looked for in a picture without the loupe over it.
    if (std::string(step.line) == "Lab: A msaa-sample-shading, B msaa, compare on, loupe off") {
      EXPECT_TRUE(showsDivider(frame)) << test_support::saveImage(frame, "lab-compare");
    }
  }
  EXPECT_TRUE(program.quitWithEscape());
  expectNoGlError(program.process);
}

// Pixels that differ between two frames, the texts at the top and bottom left out (their
// times change from frame to frame).
int sceneDifference(const Image& a, const Image& b) {
  // Counts pixels, not channels: a pixel that differs in red, green and blue adds 1. The size
  // comes from the first image, so the second must be at least as large.
  int differing = 0;
  // Leaves out 60 rows at each end: in a frame 400 rows high it compares rows 60 to 339. A frame
  // of 120 rows or fewer has no rows left and gives 0.
  for (int y = 60; y < a.height - 60; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const auto& p = a.at(x, y);
      const auto& q = b.at(x, y);
      differing += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
    }
  }
  return differing;
}

// Waits for a line by its beginning, for lines whose end, such as the angle of the turn, is not
// known beforehand. The newline in front ties the match to the start of a line, so the very first
// line of the output cannot match. It searches the whole output, so a given start can only be
// waited for once in a run; the pause test uses three different ones.
bool printed(RunningProgram& program, const std::string& start) {
  return program.process.waitForOutput([&](const std::string& out) {
    return out.find("\n" + start) != std::string::npos;
  });
}

// P holds the turn: the frames stay as they are; '.' moves it one frame on; P lets it run.
TEST(LabTest, PHoldsTheTurnThePeriodStepsItAndPLetsItRunAgain) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << labNamesItsRenderer;
  RunningProgram program(labLaunch("lab-pause", {}));
  ASSERT_TRUE(program.waitUntilDrawn());
  ASSERT_TRUE(program.x.tapKey(program.window, XK_p));
  ASSERT_TRUE(printed(program, "Turn paused at ")) << program.describe();
  Image held;
  Image stillHeld;
  // Both frames are taken after the pause has been reported, so neither can show the turn still
  // moving because the key was not yet handled.
  ASSERT_TRUE(program.x.waitForNewFrame(program.window, &held)) << program.describe();
  ASSERT_TRUE(program.x.waitForNewFrame(program.window, &stillHeld)) << program.describe();
  EXPECT_EQ(sceneDifference(held, stillHeld), 0) << test_support::saveImage(stillHeld, "lab-held");

  ASSERT_TRUE(program.x.tapKey(program.window, XK_period));
  ASSERT_TRUE(printed(program, "Turn stepped to ")) << program.describe();
  Image stepped;
  ASSERT_TRUE(program.x.waitForNewFrame(program.window, &stepped)) << program.describe();
  // Compared with the held frame: the picture stood still before the key, so a difference comes
  // from the step.
  EXPECT_GT(sceneDifference(held, stepped), 0) << test_support::saveImage(stepped, "lab-stepped");

  ASSERT_TRUE(program.x.tapKey(program.window, XK_P));
  ASSERT_TRUE(printed(program, "Turn resumed at ")) << program.describe();
  Image turning;
  // Waits for a frame that differs from the stepped one instead of judging the next frame, which
  // may still show the same position. The stepped frame is the reference because the turn goes on
  // from there.
  EXPECT_TRUE(program.x.waitForImage(
      program.window, [&](const Image& frame) { return sceneDifference(stepped, frame) > 0; },
      &turning))
      << test_support::saveImage(turning, "lab-resumed");
  EXPECT_TRUE(program.quitWithEscape());
  expectNoGlError(program.process);
}

using Finished = test_support::FinishedRun;
using test_support::runToEnd;

// Every mode as half A beside the next one as half B, with the loupe: a few frames each,
// then the window's picture.
TEST(LabTest, EveryModeOnBothSidesOfTheCompareViewDrawsWithoutAGlError) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << labNamesItsRenderer;
  const char* modes[] = {"off",       "msaa",          "msaa-sample-shading",  "msaa-a2c",
                         "ssaa2",     "ssaa3",         "ssaa4",                "fxaa",
                         "msaa-tent", "msaa-gaussian", "msaa-blackman-harris", "taa"};
  // The element count of the array, taken from its size so that a mode added to the list is run
  // without another change.
  constexpr int modeCount = sizeof modes / sizeof modes[0];
  for (int index = 0; index < modeCount; ++index) {
    const std::string a = modes[index];
    // The remainder closes the ring: index 11, taa, is paired with index 0, off. Twelve runs thus
    // put each mode once in half A and once in half B.
    const std::string b = modes[(index + 1) % modeCount];
    SCOPED_TRACE(a + " beside " + b);
    const std::string picture = test_support::testOutputPath("lab-" + a + "-" + b + ".png");
    const Finished run = runToEnd(labLaunch(
        "lab-" + a, {"--aa", a, "--compare=" + b, "--loupe", "--screenshot", picture, "--frames",
                     "3"}));
    // A failed run is noted and the checks go on, while a picture that cannot be loaded ends the
    // test below, since the later checks read it.
    EXPECT_TRUE(run.status.isSuccess()) << run.description;
    EXPECT_EQ(test_support::glErrorLines(run.err), std::vector<std::string>{}) << run.description;
    const std::optional<Image> image = test_support::loadPng(picture);
    ASSERT_TRUE(image.has_value()) << picture;
    EXPECT_TRUE(showsDivider(*image)) << picture;
    // The right edges of the two halves: for a picture 800 wide, 400 and 800. Each half has to
    // show a loupe inset of its own.
    for (const int right : {image->width / 2, image->width}) {
      EXPECT_TRUE(test_support::showsLoupeInset(*image, right)) << picture;
    }
  }
}

// Every subject in every mode, with the loupe, in half A beside alpha to coverage in half B:
// S through the subjects, M through the modes, a new frame after each.
TEST(LabTest, EverySubjectInEveryModeDrawsWithoutAGlError) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << labNamesItsRenderer;
  RunningProgram program(labLaunch("lab-subjects", {"--aa=off", "--compare=msaa-a2c", "--loupe"}));
  ASSERT_TRUE(program.waitUntilDrawn());
  // Starts with the mode after off and ends with off, because the program starts with A off.
  // Twelve presses of m go once round, so each subject begins with A off again, as the line
  // expected after s says.
  const char* modes[] = {"msaa",      "msaa-sample-shading", "msaa-a2c",
                         "ssaa2",     "ssaa3",               "ssaa4",
                         "fxaa",      "msaa-tent",           "msaa-gaussian",
                         "msaa-blackman-harris", "taa",      "off"};
  // In the order s goes through them from the teapot, which comes last and has an empty suffix
  // because the program leaves its name out.
  const char* subjects[] = {", subject glossy", ", subject texture", ", subject fence",
                            ", subject pattern", ""};
  for (const char* subject : subjects) {
    ASSERT_TRUE(program.x.tapKey(program.window, XK_s));
    const std::string shown = std::string("Lab: A off, B msaa-a2c, compare on, loupe on") + subject;
    ASSERT_TRUE(program.process.waitForLine(shown)) << program.describe();
    for (const char* mode : modes) {
      SCOPED_TRACE(std::string(mode) + subject);
      ASSERT_TRUE(program.x.tapKey(program.window, XK_m));
      const std::string line =
          std::string("Lab: A ") + mode + ", B msaa-a2c, compare on, loupe on" + subject;
      // Back on the teapot, off's line is the one S printed once already.
      const bool again = subject[0] == '\0' && std::string(mode) == "off";
      ASSERT_TRUE(program.process.waitForLine(line, again ? 2 : 1)) << program.describe();
      Image frame;
      ASSERT_TRUE(program.x.waitForNewFrame(program.window, &frame)) << program.describe();
    }
  }
  EXPECT_TRUE(program.quitWithEscape());
  expectNoGlError(program.process);
}

// The run ends by itself after printing, so its whole output can be compared, down to the spacing
// of the columns.
TEST(LabTest, TheSubjectListNamesEverySubject) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << labNamesItsRenderer;
  const Finished run = runToEnd(labLaunch("lab-subject-list", {"--subject", "list"}));
  EXPECT_TRUE(run.status.isSuccess()) << run.description;
  const std::vector<std::string> lines = completeLines(run.out);
  const std::vector<std::string> expected = {
      "Subjects of the lab:",
      "  teapot   the plain program's teapot, lit per vertex",
      "  glossy   the teapot lit per pixel, a sharp highlight on a finely rippled surface",
      "  texture  the teapot with a fine black and white checker read without mipmaps",
      "  fence    an alpha-tested chain-link fence in front of the teapot",
      "  pattern  the edge pattern the modes are measured on",
  };
  // Guards the subtraction below: with fewer lines than expected, the iterator would lie before
  // the start of the vector. Only the last six lines are compared, so whatever is printed ahead of
  // the list does not matter.
  ASSERT_GE(lines.size(), expected.size()) << run.description;
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()),
            expected)
      << run.description;
}

// Checks the text of the list as well as the names. String literals with no comma between them
// join into one line, so the expected list has 13 entries: the title and twelve modes.
TEST(LabTest, TheListNamesEveryModeAvailableOnLlvmpipe) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << labNamesItsRenderer;
  const Finished run = runToEnd(labLaunch("lab-list", {"--aa", "list"}));
  EXPECT_TRUE(run.status.isSuccess()) << run.description;
  const std::vector<std::string> lines = completeLines(run.out);
  const std::vector<std::string> expected = {
      "Anti-aliasing modes of the off-screen pass:",
      "  off                  available, 1 sample per pixel: straight into the texture's "
      "framebuffer",
      "  msaa                 available, 4 samples per pixel: multisample renderbuffers "
      "resolved by a blit",
      "  msaa-sample-shading  available, 4 samples per pixel: the same, every sample shaded on "
      "its own",
      "  msaa-a2c             available, 4 samples per pixel: msaa, the fence's alpha turned "
      "into coverage",
      "  ssaa2                available, 4 samples per pixel: drawn at 2 x 2 the size, each "
      "block averaged",
      "  ssaa3                available, 9 samples per pixel: drawn at 3 x 3 the size, each "
      "block averaged",
      "  ssaa4                available, 16 samples per pixel: drawn at 4 x 4 the size, each "
      "block averaged",
      "  fxaa                 available, 1 sample per pixel: the off image through an "
      "edge-blending filter",
      "  msaa-tent            available, 4 samples per pixel: multisample texture resolved by "
      "a tent of radius 1 pixel",
      "  msaa-gaussian        available, 4 samples per pixel: the same by a Gaussian, sigma "
      "0.5, radius 1.5 pixels",
      "  msaa-blackman-harris available, 4 samples per pixel: the same by a Blackman-Harris of "
      "radius 2 pixels",
      "  taa                  available, 1 sample per pixel: a jittered sample a frame into a "
      "reprojected, clamped history",
  };
  ASSERT_GE(lines.size(), expected.size()) << run.description;
  // After the start-up report.
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()),
            expected)
      << run.description;
  // The listing is also held to making no GL errors, although no picture is asked for.
  EXPECT_EQ(test_support::glErrorLines(run.err), std::vector<std::string>{}) << run.description;
}

// Three runs under the same reduced driver check that the list, the command line and the M key
// agree on what can be drawn.
TEST(LabTest, AModeTheDriverCannotDrawIsListedWithTheReasonSkippedAndRefused) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << labNamesItsRenderer;
  // Shared by the list and the refusal, so both must give the same wording. Either GL 4.0 or the
  // extension would be enough for the mode, which is why the environment takes away both.
  const std::string reason = "needs GL 4.0 or GL_ARB_sample_shading (GL 3.3 here)";

  Launch list = labLaunch("lab-list-without", {"--aa", "list"});
  list.setEnv.insert(list.setEnv.end(), withoutSampleShading.begin(), withoutSampleShading.end());
  const Finished listed = runToEnd(list);
  // An unavailable mode is information in the list, not an error, so the run must still succeed.
  EXPECT_TRUE(listed.status.isSuccess()) << listed.description;
  const std::vector<std::string> lines = completeLines(listed.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  msaa-sample-shading  unavailable: " + reason),
            lines.end())
      << listed.description;

  Launch asked = labLaunch("lab-asked-without", {"--aa", "msaa-sample-shading"});
  asked.setEnv.insert(asked.setEnv.end(), withoutSampleShading.begin(), withoutSampleShading.end());
  const Finished refused = runToEnd(asked);
  // The exit code counts only if the process ended by itself, so that is checked first; 2 is the
  // code expected for the refused mode.
  EXPECT_TRUE(refused.status.exited && refused.status.code == 2) << refused.description;
  const std::vector<std::string> errors = completeLines(refused.err);
  // Keeps the access to the first element valid when nothing was printed. The message must be the
  // first line on stderr, not just somewhere in it.
  ASSERT_FALSE(errors.empty()) << refused.description;
  EXPECT_EQ(errors[0], "msaa-cube: --aa msaa-sample-shading: not available here: " + reason);

  // M goes from msaa past it.
  Launch keys = labLaunch("lab-keys-without", {});
  keys.setEnv.insert(keys.setEnv.end(), withoutSampleShading.begin(), withoutSampleShading.end());
  RunningProgram program(keys);
  ASSERT_TRUE(program.waitUntilDrawn());
  // With the full driver the same key, from the same start, gives msaa-sample-shading, as in the
  // first test; here the next mode that can be drawn is msaa-a2c.
  ASSERT_TRUE(program.x.tapKey(program.window, XK_m));
  EXPECT_TRUE(program.process.waitForLine("Lab: A msaa-a2c, B off, compare off, loupe off"))
      << program.describe();
  // Makes sure a frame follows the change before the program quits, so the check for GL errors
  // covers drawing after the skip.
  EXPECT_TRUE(program.x.waitForNewFrame(program.window)) << program.describe();
  EXPECT_TRUE(program.quitWithEscape());
  expectNoGlError(program.process);
}

}  // namespace
