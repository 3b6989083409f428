// The real program under faults and load: no X server to talk to, a driver without the
// GL 3.3 core profile that --renderer core asks for, the two weak drivers through a whole
// life, a storm of input with its resident memory watched, and a short life with no
// argument vector at all.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/leak_report.h"
#include "support/running_program.h"

namespace {

using test_support::ChildProcess;
using test_support::ExitStatus;
using test_support::Launch;
using test_support::readLines;
using test_support::RunningProgram;

constexpr unsigned leftButton = 1;
constexpr unsigned middleButton = 2;
constexpr unsigned rightButton = 3;
constexpr unsigned wheelUp = 4;
constexpr unsigned wheelDown = 5;

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;

bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A display number no X server serves: no socket, abstract or in the file system, and
// no lock file.
std::string displayWithoutServer() {
  std::ifstream unixSockets("/proc/net/unix");
  const std::string sockets((std::istreambuf_iterator<char>(unixSockets)),
                            std::istreambuf_iterator<char>());
  for (int number = 977;; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (sockets.find(socket + "\n") == std::string::npos && !exists(socket) &&
        !exists("/tmp/.X" + std::to_string(number) + "-lock")) {
      return ":" + std::to_string(number);
    }
  }
}

// The GL error lines of the program's standard error but those that contain one of
// `allowed`.
std::vector<std::string> unexpectedGlErrors(const RunningProgram& program,
                                            const std::vector<std::string>& allowed = {}) {
  return test_support::glErrorLines(program.process.stderrText(), allowed);
}

// --- No X server --------------------------------------------------------------------

struct NoDisplay {
  const char* name;
  bool unset;  // else DISPLAY names a display that no server serves
};

// Named in the test's title, not dumped as bytes.
void PrintTo(const NoDisplay& param, std::ostream* out) { *out << param.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(NoDisplayTest, TheToolkitSaysSoAndTheProgramFailsWithoutACrashOrAWordOfItsOwn) {
  Launch launch = test_support::programLaunch("no-display");
  if (GetParam().unset) {
    launch.unsetEnv.push_back("DISPLAY");
  } else {
    launch.setEnv.emplace_back("DISPLAY", displayWithoutServer());
  }
  // The release at exit must find nothing to delete, and no context to do it in.
  const std::string tracePath =
      test_support::testOutputPath(std::string("no-display-") + GetParam().name + ".txt");
  test_support::addGlTrace(launch, tracePath);
  ChildProcess process(launch);

  const std::optional<ExitStatus> status = process.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running without a display\n" << process.describe();
  EXPECT_TRUE(status->exited) << status->describe() << "\n" << process.describe();
  EXPECT_NE(status->code, 0) << process.describe();
  EXPECT_EQ(process.stdoutText(), "") << process.describe();

  const std::vector<std::string> errorLines = test_support::completeLines(process.stderrText());
  EXPECT_TRUE(std::any_of(errorLines.begin(), errorLines.end(), [](const std::string& line) {
    return line.find("failed to open display") != std::string::npos;
  })) << process.describe();
  for (const std::string& line : errorLines) {
    EXPECT_EQ(line.rfind("freeglut (", 0), 0u) << "not the toolkit's: " << line;
  }
  EXPECT_EQ(readLines(tracePath), std::vector<std::string>{}) << "trace file " << tracePath;
  if (test_support::sanitizedBuild) {
    EXPECT_TRUE(test_support::hasNoSanitizerFinding(process));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, NoDisplayTest,
                         ::testing::Values(NoDisplay{"DisplayUnset", true},
                                           NoDisplay{"NoServerOnTheDisplay", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- No OpenGL 3.3 core profile ---------------------------------------------------------

// Mesa then refuses the context with GLXBadFBConfig, which Xlib's default handler would
// print raw before it ended the process.
TEST(NoCoreProfileTest, TheShaderRendererSaysSoInOneLineOfItsOwnAndEndsWithOne) {
  for (const char* version : {"2.1", "3.2"}) {
    SCOPED_TRACE(version);
    Launch launch = test_support::programLaunch("no-core-profile", {"--renderer", "core"});
    launch.setEnv.emplace_back("MESA_GL_VERSION_OVERRIDE", version);
    RunningProgram program(launch);
    const std::optional<ExitStatus> status = program.process.waitForExit();
    ASSERT_TRUE(status.has_value()) << program.describe();
    EXPECT_TRUE(status->exited && status->code == 1) << program.describe();
    EXPECT_EQ(program.process.stdoutText(), "") << program.describe();
    const std::vector<std::string> lines =
        test_support::completeLines(program.process.stderrText());
    ASSERT_FALSE(lines.empty()) << program.describe();
    EXPECT_EQ(lines.front(), "msaa-cube: this driver offers no OpenGL 3.3 core profile");
    // A sanitized program may add its report after it.
    if (!test_support::sanitizedBuild) {
      EXPECT_EQ(lines.size(), 1u) << program.describe();
    }
  }
}

// --- The weak drivers through a whole life -------------------------------------------

struct WeakDriver {
  const char* name;
  const char* variable;
  const char* value;
  // What the two presses of space print.
  const char* spaceLines[2];
  // Parts of the only GL error lines the driver may cause; none: no GL error at all.
  std::vector<std::string> allowedGlErrors;
};

// Neither driver offers MSAA: space prints 0 and changes nothing.
const WeakDriver weakDrivers[] = {
    {"NoFramebufferObjects",
     "MESA_EXTENSION_OVERRIDE",
     "-GL_ARB_framebuffer_object",
     {"MSAA mode: 0", "MSAA mode: 0"},
     {}},
    // softpipe offers one sample and refuses the four asked for; that refusal is the only
    // GL error. The model then goes straight into the texture framebuffer. Mesa folds the
    // depth renderbuffer's refusal, the same as the colour one's, into a "similar errors"
    // line.
    {"Softpipe",
     "GALLIUM_DRIVER",
     "softpipe",
     {"MSAA mode: 0", "MSAA mode: 0"},
     {"GL_INVALID_OPERATION in glRenderbufferStorageMultisample",
      "similar GL_INVALID_OPERATION errors"}},
};

void PrintTo(const WeakDriver& param, std::ostream* out) { *out << param.name; }

class WeakDriverTest : public ::testing::TestWithParam<WeakDriver> {};

TEST_P(WeakDriverTest, LivesThroughKeysDragsAndAResizeAndQuitsCleanly) {
  const WeakDriver& driver = GetParam();
  if (test_support::testingCoreRenderer() && std::string(driver.name) == "NoFramebufferObjects") {
    GTEST_SKIP() << test_support::noExtensionOverrideInCore;
  }
  Launch launch = test_support::programLaunch(std::string("weak-") + driver.name);
  launch.setEnv.emplace_back(driver.variable, driver.value);
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());

  std::string spaceLines;
  for (const char* line : driver.spaceLines) {
    spaceLines += std::string(line) + "\n";
    ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
    ASSERT_TRUE(program.process.waitForOutput([&](const std::string& text) {
      return text.size() >= spaceLines.size() &&
             text.compare(text.size() - spaceLines.size(), spaceLines.size(), spaceLines) == 0;
    })) << program.describe();
  }
  const std::string output = program.process.stdoutText();
  EXPECT_EQ(output.substr(output.size() - std::min(output.size(), spaceLines.size())), spaceLines)
      << program.describe();

  // Wireframe, points, and back to filled.
  for (int press = 0; press < 3; ++press) {
    ASSERT_TRUE(program.x.tapKey(program.window, XK_D));
    ASSERT_TRUE(program.x.waitForNewFrame(program.window)) << program.describe();
  }
  program.x.drag(program.window, leftButton, {400, 300}, {480, 340});
  program.x.drag(program.window, rightButton, {400, 300}, {400, 220});
  ASSERT_TRUE(program.x.waitForNewFrame(program.window)) << program.describe();
  program.x.resize(program.window, 500, 400);
  ASSERT_TRUE(program.x.waitForSize(program.window, 500, 400)) << program.describe();
  ASSERT_TRUE(program.x.waitForNewFrame(program.window)) << program.describe();

  EXPECT_TRUE(program.quitWithEscape());
  EXPECT_EQ(unexpectedGlErrors(program, driver.allowedGlErrors), std::vector<std::string>{})
      << program.describe();
  // Nothing printed after the space lines either.
  EXPECT_EQ(program.process.stdoutText(), output) << program.describe();
}

INSTANTIATE_TEST_SUITE_P(Faults, WeakDriverTest, ::testing::ValuesIn(weakDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

// --- An input storm -------------------------------------------------------------------

// Every kind of key the program may meet, those it ignores most; never Escape. F1 twice:
// the shader renderer's panel is shown and hidden again within each pass, so the drags
// below meet the image, not the panel (a click into its text field would keep the spaces
// that follow from the lab, as it should).
constexpr KeySym stormKeys[] = {
    XK_space,   XK_d,    XK_D,         XK_a,      XK_Q,      XK_z,     XK_0,           XK_5,
    XK_9,       XK_Left, XK_Right,     XK_Up,     XK_Down,   XK_F1,    XK_F5,          XK_F12,
    XK_Return,  XK_Tab,  XK_BackSpace, XK_Delete, XK_Home,   XK_End,   XK_Insert,      XK_Page_Down,
    XK_Shift_L, XK_plus, XK_minus,     XK_slash,  XK_period, XK_comma, XK_bracketleft, XK_KP_Enter,
    XK_F1,
};
constexpr int keyRepeatsPerRound = 3;

struct Size {
  int width;
  int height;
};

// From a single pixel through slivers of no height or width to the whole screen, and
// back to the start size last.
constexpr Size stormSizes[] = {
    {1, 1}, {640, 1}, {1, 480}, {2, 3}, {screenWidth, screenHeight}, {320, 200}, {800, 600},
};

// Where the program draws on freely between rounds: small, so that each frame waited
// for is cheap to read back.
constexpr Size freeDrawingSize{64, 48};
// Each wait proves two new frames; the program draws more meanwhile.
constexpr int frameWaitsPerRound = 120;

// Every size is met in the warm-up round, after every state drawn (everyStateDrawn).
constexpr int warmUpRounds = 1;
constexpr int measuredRounds = 4;

// Resident memory, in KiB, from the kernel's own accounting.
long residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Resident memory by mapping, in KiB: the file a mapping shows, or the kernel's name for it
// ("[heap]", "[stack]"), or "anonymous"; for a failure to say whose memory grew.
std::map<std::string, long> residentByMapping(pid_t pid) {
  std::map<std::string, long> resident;
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string owner = "anonymous";
  for (std::string line; std::getline(smaps, line);) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "Rss:") {
      long kib = 0;
      fields >> kib;
      resident[owner] += kib;
    } else if (first.find('-') != std::string::npos && first.back() != ':') {
      // A mapping's header: range, permissions, offset, device, inode, then its name.
      std::string permissions, offset, device, inode, name;
      fields >> permissions >> offset >> device >> inode;
      std::getline(fields >> std::ws, name);
      owner = name.empty() ? "anonymous" : name;
    }
  }
  return resident;
}

// What grew from `before` to `after`, largest first, one mapping a line.
std::string growthByMapping(const std::map<std::string, long>& before,
                            const std::map<std::string, long>& after) {
  std::vector<std::pair<long, std::string>> grown;
  for (const auto& [owner, kib] : after) {
    const auto earlier = before.find(owner);
    const long growth = kib - (earlier == before.end() ? 0 : earlier->second);
    if (growth != 0) grown.emplace_back(growth, owner);
  }
  std::sort(grown.rbegin(), grown.rend());
  std::string text;
  for (const auto& [growth, owner] : grown) {
    text += "\n  " + std::to_string(growth) + " KiB " + owner;
  }
  return text;
}

Launch stormLaunch() {
  Launch launch = test_support::programLaunch("storm");
  // glibc raises its threshold for mapping a large block once a first one is freed, and
  // later ones come from the heap: resident memory then steps by a screen-sized buffer
  // now and then with nothing leaked. A fixed threshold gives every large block back.
  launch.setEnv.emplace_back("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=131072");
  if (test_support::sanitizedBuild) {
    // Freed blocks would wait in the sanitizer's quarantine (256 MiB) instead of being
    // reused, and resident memory would grow with nothing leaked.
    for (auto& [name, value] : launch.setEnv) {
      if (name == "ASAN_OPTIONS") value += ":quarantine_size_mb=0";
    }
  }
  return launch;
}

class InputStormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.waitUntilDrawn()); }

  void drawn() { ASSERT_TRUE(program.x.waitForNewFrame(program.window)) << program.describe(); }

  void resizeTo(const Size& size) {
    // The whole screen only fits from the top left corner, and a window partly off the
    // screen cannot be read back.
    const bool wholeScreen = size.width == screenWidth && size.height == screenHeight;
    const int place = wholeScreen ? 0 : 100;
    Display* display = program.x.connection();
    XMoveResizeWindow(display, program.window, place, place, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
    XSync(display, False);
    ASSERT_TRUE(program.x.waitForSize(program.window, size.width, size.height))
        << size.width << "x" << size.height << "\n"
        << program.describe();
    drawn();
  }

  void keys() {
    for (int repeat = 0; repeat < keyRepeatsPerRound; ++repeat) {
      for (const KeySym key : stormKeys) {
        ASSERT_TRUE(program.x.tapKey(program.window, key)) << "no key for keysym " << key;
        if (key == XK_space) ++spacePresses;
      }
    }
    drawn();
  }

  void drags() {
    test_support::XSession& x = program.x;
    const Window window = program.window;
    for (const unsigned button : {leftButton, middleButton, rightButton}) {
      x.drag(window, button, {300, 300}, {500, 200}, 20);
      x.drag(window, button, {500, 200}, {300, 400}, 20);
    }
    for (const unsigned button : {wheelUp, wheelDown}) {
      for (int notch = 0; notch < 5; ++notch) {
        x.pressButton(window, {400, 300}, button);
        x.releaseButton(window, {400, 300}, button);
      }
    }
    // Both buttons at once, let go in either order.
    for (const bool leftFirst : {true, false}) {
      x.pressButton(window, {350, 250}, leftButton);
      x.pressButton(window, {350, 250}, rightButton);
      for (int step = 1; step <= 20; ++step)
        x.movePointer(window, {350 + 5 * step, 250 + 3 * step});
      x.releaseButton(window, {450, 310}, leftFirst ? leftButton : rightButton);
      x.releaseButton(window, {450, 310}, leftFirst ? rightButton : leftButton);
    }
    drawn();
  }

  // The driver compiles a shader variant the first time it draws a state (llvmpipe: for
  // each target format and sample count the scene meets, the lab's sRGB ones among them),
  // some 300 KiB of heap each. Which states a storm of keys happens to draw depends on the
  // machine's load: left to the storm, variants were still compiled in the measured rounds,
  // and 0.1 to 1.4 MiB grew alone, 2.5 to 3 MiB beside eight busy loops. So each state is
  // drawn once first: every draw mode with MSAA on and off, in the plain window, then (Z)
  // in the lab with its loupe, and without.
  void everyStateDrawn() {
    for (int view = 0; view < 3; ++view) {
      for (int msaa = 0; msaa < 2; ++msaa) {
        for (int drawMode = 0; drawMode < 3; ++drawMode) {
          ASSERT_TRUE(program.x.tapKey(program.window, XK_d));
          ASSERT_NO_FATAL_FAILURE(drawn());
        }
        ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
        ++spacePresses;
        ASSERT_NO_FATAL_FAILURE(drawn());
      }
      ASSERT_TRUE(program.x.tapKey(program.window, XK_z));
      ASSERT_NO_FATAL_FAILURE(drawn());
    }
  }

  void round() {
    ASSERT_NO_FATAL_FAILURE(keys());
    ASSERT_NO_FATAL_FAILURE(drags());
    for (const Size& size : stormSizes) ASSERT_NO_FATAL_FAILURE(resizeTo(size));
    ASSERT_NO_FATAL_FAILURE(resizeTo(freeDrawingSize));
    for (int wait = 0; wait < frameWaitsPerRound; ++wait) ASSERT_NO_FATAL_FAILURE(drawn());
    ASSERT_NO_FATAL_FAILURE(resizeTo(stormSizes[std::size(stormSizes) - 1]));
  }

  RunningProgram program{stormLaunch()};
  int spacePresses = 0;
};

TEST_F(InputStormTest, KeepsDrawingRaisesNoGlErrorAndDoesNotGrow) {
  ASSERT_NO_FATAL_FAILURE(everyStateDrawn());
  for (int warmUp = 0; warmUp < warmUpRounds; ++warmUp) ASSERT_NO_FATAL_FAILURE(round());
  const long warmedUp = residentKiB(program.process.pid());
  const std::map<std::string, long> warmedUpMappings = residentByMapping(program.process.pid());
  ASSERT_GT(warmedUp, 0);
  for (int measured = 0; measured < measuredRounds; ++measured) {
    ASSERT_NO_FATAL_FAILURE(round()) << "round " << measured;
  }
  const long stormed = residentKiB(program.process.pid());
  const std::string growth =
      growthByMapping(warmedUpMappings, residentByMapping(program.process.pid()));

  // The measured rounds draw some 2000 frames and go through every size four times: a leak of 1 KiB
  // a frame, or of a window's buffer a resize, breaks this bound. With the fixed threshold above,
  // growth between rounds stays within a few pages. Under AddressSanitizer the resident set
  // also holds the sanitizer's shadow pages and per-size caches, which fill as new sizes are
  // met (3.4 MiB seen once); there the leak check at the program's end catches our leaks,
  // and this bound only guards against gross growth. A failure names the mappings that grew:
  // the program's heap and anonymous memory, or a driver's or the toolkit's library. (Once,
  // on a loaded machine, 10,212 KiB grew: within 0.3 % of a whole-screen window's colour and
  // depth buffers, 2 x 5,120 KiB; it has not come back in runs beside eight loaded cores.)
  const long allowedGrowthKiB = (test_support::sanitizedBuild ? 16 : 2) * 1024;
  EXPECT_LT(stormed - warmedUp, allowedGrowthKiB)
      << "resident " << warmedUp << " KiB after the warm-up, " << stormed << " KiB after "
      << measuredRounds << " more rounds; by mapping:" << growth;

  // Every press of space has come through, and nothing else was printed for the others.
  EXPECT_TRUE(program.process.waitForOutput([&](const std::string& text) {
    int lines = 0;
    for (const std::string& line : test_support::completeLines(text)) {
      lines += line.rfind("MSAA mode: ", 0) == 0 ? 1 : 0;
    }
    return lines == spacePresses;
  })) << program.describe();
  EXPECT_EQ(unexpectedGlErrors(program), std::vector<std::string>{}) << program.describe();
  EXPECT_TRUE(program.quitWithEscape());
}

// --- No argument vector ----------------------------------------------------------------

TEST(NoArgumentsTest, ShortLifeWithArgcZero) {
  Launch launch = test_support::programLaunch("unused");
  launch.argv.clear();
  RunningProgram program(launch);
  ASSERT_TRUE(program.waitUntilDrawn());
  ASSERT_TRUE(program.x.tapKey(program.window, XK_space));
  ASSERT_TRUE(program.process.waitForLine("MSAA mode: 0")) << program.describe();
  EXPECT_TRUE(program.quitWithEscape());
  EXPECT_EQ(unexpectedGlErrors(program), std::vector<std::string>{}) << program.describe();
}

}  // namespace
