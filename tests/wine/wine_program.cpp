// Starting the Windows program under Wine and finding its window, for the Wine tests.
#include "wine/wine_program.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <system_error>

namespace wine_test {

namespace {

// Wine maps the Unix root to drive Z: and gives the program its path in Windows' form,
// which freeglut makes the window title.
std::string windowsPathOf(const std::string& unixPath) {
  // For example, /tmp/a.exe becomes Z:\tmp\a.exe. The constructor keeps the result as the title by
  // which waitUntilDrawn finds the frame.
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

test_support::Launch wineLaunch(const std::string& copy,
                                const std::vector<std::pair<std::string, std::string>>& environment,
                                const std::vector<std::string>& arguments) {
  test_support::Launch launch = test_support::programLaunch("wine");
  // Debian's Wine has no preloader to keep the addresses that Windows programs expect
  // free: without address randomisation no library lands on one.
  const std::string setarch = MSAA_CUBE_SETARCH;
  if (!setarch.empty()) {
    launch.binary = setarch;
    // setarch -R turns address randomisation off and then runs the rest of its arguments, so Wine
    // and the copy follow its own options. The first entry repeats the binary because argv[0] is
    // the program's own name.
    launch.argv = {setarch, MSAA_CUBE_MACHINE, "-R", MSAA_CUBE_WINE, copy};
  } else {
    launch.binary = MSAA_CUBE_WINE;
    launch.argv = {MSAA_CUBE_WINE, copy};
  }
  // After the path of the copy, so that they reach the Windows program and are not read by setarch
  // or Wine.
  launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
  if (std::string(MSAA_CUBE_WINE_PREFIX) != "") {
    launch.setEnv.emplace_back("WINEPREFIX", MSAA_CUBE_WINE_PREFIX);
  }
  launch.setEnv.insert(launch.setEnv.end(), environment.begin(), environment.end());
  return launch;
}

// The client area: the largest child of the frame.
Window clientAreaOf(Display* display, Window frame) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  // Zero means the query failed, for instance because the frame is gone. None then tells the
  // caller to try again.
  if (XQueryTree(display, frame, &root, &parent, &children, &count) == 0) return None;
  Window client = None;
  long largest = 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
    // Widened before the multiplication, so the product is computed as a long.
    const long area = static_cast<long>(attributes.width) * attributes.height;
    // An unmapped child never counts, however large. With no viewable child the result stays None;
    // of two equal areas the first one listed wins.
    if (attributes.map_state == IsViewable && area > largest) {
      largest = area;
      client = children[i];
    }
  }
  // Xlib allocates the list and the caller has to free it.
  if (children != nullptr) XFree(children);
  return client;
}

}  // namespace

// {"a", "b"} gives "a\r\nb\r\n". The last line is ended too, an empty line gives a bare "\r\n",
// and no lines give an empty text.
std::string windowsLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool isWineChatter(const std::string& line) {
  static const std::regex wineDebugLine("^[0-9a-f]+:(err|warn|fixme|trace):.*");
  return std::regex_match(line, wineDebugLine) ||
         line.find("fgPlatformInitialize: CreateDC failed") != std::string::npos ||
         line == "This is quite likely caused by a bad '-display' parameter" ||
         // A working folder whose path Windows cannot name (a star in the checkout's path):
         // Wine starts the program in its Windows folder instead, and the program needs
         // none of its own.
         line.rfind("wine: could not open working directory ", 0) == 0;
}

// In a folder with nothing else beside it (the test output's, or the one the Windows stage
// gives): the program needs no DLL.
ProgramCopy::ProgramCopy(const std::string& tag) {
  const std::filesystem::path folder = MSAA_CUBE_WINE_COPY_DIR;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  path = (folder / (test_support::uniqueProgramName(tag) + ".exe")).string();
  std::filesystem::remove(path, ignored);
  std::filesystem::copy_file(MSAA_CUBE_WINDOWS_PROGRAM, path, ignored);
}

ProgramCopy::~ProgramCopy() {
  // The overload with an error code does not throw, which matters in a destructor, where an
  // exception would end the test run.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// The copy is initialised before the program because its path goes into the launch.
WineProgram::WineProgram(const std::string& tag,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         const std::vector<std::string>& arguments)
    : copy(tag), program(wineLaunch(copy.path, environment, arguments)) {
  program.title = windowsPathOf(copy.path);
}

::testing::AssertionResult WineProgram::waitUntilDrawn() {
  test_support::XSession& x = program.x;
  if (!x.isOpen()) return ::testing::AssertionFailure() << "cannot open the X display with XTest";
  if (!program.process.started()) return ::testing::AssertionFailure() << describe();
  frame = x.waitForWindow(program.title);
  if (frame == None) {
    return ::testing::AssertionFailure() << "no mapped window titled \"" << program.title << "\"\n"
                                         << describe();
  }
  // The client area can appear later than the frame, so the tree is queried until it does. Each
  // try stores its result in program.window, which tapKey does not use but the frame reading below
  // does.
  const bool found = test_support::waitUntil(
      [&] { return (program.window = clientAreaOf(x.connection(), frame)) != None; });
  if (!found) return ::testing::AssertionFailure() << "no client area\n" << describe();
  test_support::Image last;
  if (!x.waitForNewFrame(program.window, &last)) {
    return ::testing::AssertionFailure() << "the program drew no frame; last image: "
                                         << test_support::saveImage(last, "wine-undrawn") << "\n"
                                         << describe();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WineProgram::quitWithEscape() {
  if (!tapKey(XK_Escape)) return ::testing::AssertionFailure() << "no key for Escape";
  const std::optional<test_support::ExitStatus> status = program.process.waitForExit();
  if (!status.has_value()) {
    return ::testing::AssertionFailure() << "still running after Escape\n" << describe();
  }
  if (!status->isSuccess()) {
    return ::testing::AssertionFailure() << status->describe() << "\n" << describe();
  }
  return ::testing::AssertionSuccess();
}

bool WineProgram::waitForOutputEnding(const std::vector<std::string>& lines) {
  const std::string ending = windowsLines(lines);
  return program.process.waitForOutput([&](const std::string& text) {
    // The size is compared first, since the unsigned subtraction would wrap on a shorter text.
    // Anything may stand before the ending, so the report printed at the start does no harm.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
  });
}

std::vector<std::string> WineProgram::programErrorLines() const {
  std::vector<std::string> lines;
  // The added newline completes a last line that the program left unfinished. If the stream
  // already ended with one, the extra empty line is dropped below.
  for (std::string line : test_support::completeLines(program.process.stderrText() + "\n")) {
    // Before the chatter test, which compares whole lines and would miss one that still ends in a
    // carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && !isWineChatter(line)) lines.push_back(line);
  }
  return lines;
}

}  // namespace wine_test
