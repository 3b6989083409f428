// Start of the real program for an end-to-end test and the checks on its output.
#include "support/running_program.h"

#include <X11/keysym.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "support/leak_report.h"

namespace test_support {

namespace {

// What Mesa prints on standard error for a GL error when MESA_DEBUG is set.
constexpr const char* glErrorMarkers[] = {"Mesa: User error", "GL_INVALID_", "GL_OUT_OF_MEMORY"};

// Adds an option to the sanitizer runtime's options of the launch, which start from the
// test's own.
void addSanitizerOption(Launch& launch, const std::string& option) {
  for (auto& [name, value] : launch.setEnv) {
    if (name == "ASAN_OPTIONS") {
      value += ":" + option;
      return;
    }
  }
  const char* inherited = std::getenv("ASAN_OPTIONS");
  const std::string options = inherited != nullptr ? std::string(inherited) + ":" : "";
  launch.setEnv.emplace_back("ASAN_OPTIONS", options + option);
}

// Where the preload that keeps every library loaded names those loaded after start-up,
// in a file named by the process id (support/preload/keep_loaded.cpp).
std::filesystem::path lateLibrariesFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path =
        std::filesystem::path(MSAA_CUBE_TEST_OUTPUT_DIR) / "late-libraries";
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
  }();
  return folder;
}

bool splitsPreloadList(const std::string& path) {
  return path.find_first_of(" :") != std::string::npos;
}

// The links made for libraries whose paths the loader would split, one folder for all,
// removed with the test process.
class PreloadLinks {
 public:
  ~PreloadLinks() {
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // A path to `library` that the loader takes whole; empty when no link could be made.
  std::string linkTo(const std::string& library) {
    const auto known = links.find(library);
    if (known != links.end()) return known->second;
    if (folder.empty() && !makeFolder()) return {};
    const std::filesystem::path link =
        folder /
        (std::to_string(links.size()) + "-" + std::filesystem::path(library).filename().string());
    std::error_code failed;
    std::filesystem::create_symlink(library, link, failed);
    if (failed || splitsPreloadList(link.string())) return {};
    return links[library] = link.string();
  }

 private:
  bool makeFolder() {
    std::error_code ignored;
    std::filesystem::path base = std::filesystem::temp_directory_path(ignored);
    if (base.empty() || splitsPreloadList(base.string())) base = "/tmp";
    std::string pattern = (base / "msaa-cube-preload-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    folder = pattern;
    return true;
  }

  std::filesystem::path folder;
  std::map<std::string, std::string> links;
};

}  // namespace

bool testingCoreRenderer() { return std::getenv("MSAA_CUBE_E2E_RENDERER") != nullptr; }

Launch programLaunch(const std::string& tag, const std::vector<std::string>& arguments) {
  Launch launch;
  launch.argv.push_back(uniqueProgramName(tag));
  // The same cases run once more against the shader renderer (tests/CMakeLists.txt).
  if (const char* renderer = std::getenv("MSAA_CUBE_E2E_RENDERER"); renderer != nullptr) {
    launch.argv.push_back(std::string("--renderer=") + renderer);
    // The cases look at the renderer's image and drag the cube: without the lab's panel.
    if (std::string(renderer) == "core") launch.argv.emplace_back("--no-panel");
  }
  launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
  launch.setEnv.emplace_back("MESA_DEBUG", "1");
  if (sanitizedBuild) {
    // The driver's leaks are reported too: the report is read at the end
    // (hasNoSanitizerFinding), and a leak does not change the exit status. Any other
    // finding ends the program by a signal.
    const char* inherited = std::getenv("ASAN_OPTIONS");
    if (inherited == nullptr || std::string(inherited).find("detect_leaks") == std::string::npos) {
      addSanitizerOption(launch, "detect_leaks=1");
    }
    addSanitizerOption(launch, "exitcode=0:abort_on_error=1");
    // As in the GL test binaries' main: the runtime's record of dynamic TLS can hold a
    // nonsense block for the driver, which crashes the leak check.
    addSanitizerOption(launch, "intercept_tls_get_addr=0");
    // Every library stays loaded until the leak check, those loaded after start-up are
    // named, and every frame of the report names its module, whatever the symbolizer:
    // what tells the driver's leaks from the program's (leak_report.h).
    addPreload(launch, MSAA_CUBE_KEEP_LOADED);
    launch.setEnv.emplace_back("MSAA_CUBE_LATE_LIBRARIES_DIR", lateLibrariesFolder().string());
    addSanitizerOption(launch, std::string("stack_trace_format='") + sanitizerFrameFormat + "'");
  }
  return launch;
}

void addPreload(Launch& launch, const std::string& library) {
  static PreloadLinks links;
  std::string path = library;
  if (splitsPreloadList(path)) {
    path = links.linkTo(library);
    if (path.empty()) {
      ADD_FAILURE() << "no link without spaces or colons could be made to " << library;
      return;
    }
  }
  // The sanitizer runtime insists on coming first among the libraries loaded, and a
  // preloaded library comes before it; the program still sets the runtime up before any
  // library's constructor runs, and the suite's own preloads are built with the runtime,
  // so that is safe.
  if (sanitizedBuild) addSanitizerOption(launch, "verify_asan_link_order=0");
  for (auto& [name, value] : launch.setEnv) {
    if (name == "LD_PRELOAD") {
      value += " " + path;
      return;
    }
  }
  launch.setEnv.emplace_back("LD_PRELOAD", path);
}

void addGlTrace(Launch& launch, const std::string& traceFile, bool frames) {
  addPreload(launch, MSAA_CUBE_GL_TRACE);
  launch.setEnv.emplace_back("MSAA_CUBE_GL_TRACE_FILE", traceFile);
  if (frames) launch.setEnv.emplace_back("MSAA_CUBE_GL_TRACE_FRAMES", "1");
}

void limitFileSize(Launch& launch, int blocks) {
  const std::vector<std::string> program = launch.argv;
  launch.argv = {"sh", "-c",
                 "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"",
                 launch.binary};
  launch.argv.insert(launch.argv.end(), program.begin() + 1, program.end());
  launch.binary = "/bin/sh";
}

::testing::AssertionResult hasNoSanitizerFinding(const ChildProcess& process) {
  const std::filesystem::path list =
      lateLibrariesFolder() / (std::to_string(process.pid()) + ".txt");
  const std::vector<std::string> lateLibraries = readLines(list.string());
  std::error_code ignored;
  std::filesystem::remove(list, ignored);
  return hasNoSanitizerFinding(process.stderrText(), lateLibraries);
}

std::vector<std::string> glErrorLines(const std::string& stderrText,
                                      const std::vector<std::string>& allowed) {
  const auto containsAny = [](const std::string& line, const auto& parts) {
    return std::any_of(std::begin(parts), std::end(parts),
                       [&](const auto& part) { return line.find(part) != std::string::npos; });
  };
  std::vector<std::string> errors;
  for (const std::string& line : completeLines(stderrText + "\n")) {
    if (containsAny(line, glErrorMarkers) && !containsAny(line, allowed)) errors.push_back(line);
  }
  return errors;
}

RunningProgram::RunningProgram(const Launch& launch)
    : title(launch.argv.empty() || launch.argv.front().empty() ? defaultWindowTitle
                                                               : launch.argv.front()),
      process(launch) {}

RunningProgram::~RunningProgram() {
  // Only a program that ended by itself has written its whole report.
  if (!sanitizedBuild || !process.waitForExit(Milliseconds{0})) return;
  EXPECT_TRUE(hasNoSanitizerFinding(process)) << "program " << title;
}

::testing::AssertionResult RunningProgram::waitUntilDrawn(Milliseconds timeout) {
  if (!x.isOpen()) {
    return ::testing::AssertionFailure()
           << "cannot open the X display with XTest (DISPLAY="
           << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") << ")";
  }
  if (!process.started()) return ::testing::AssertionFailure() << describe();
  window = x.waitForWindow(title, timeout);
  if (window == None) {
    return ::testing::AssertionFailure() << "no mapped window titled \"" << title << "\"\n"
                                         << describe();
  }
  Image last;
  if (!x.waitForNewFrame(window, &last, timeout)) {
    return ::testing::AssertionFailure()
           << "the program drew no frame; last image: " << saveImage(last, title + "-undrawn")
           << "\n"
           << describe();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RunningProgram::quitWithEscape() {
  if (!x.tapKey(window, XK_Escape)) return ::testing::AssertionFailure() << "no key for Escape";
  const std::optional<ExitStatus> status = process.waitForExit();
  if (!status.has_value()) {
    return ::testing::AssertionFailure() << "still running after Escape\n" << describe();
  }
  if (!status->isSuccess()) {
    return ::testing::AssertionFailure() << status->describe() << "\n" << describe();
  }
  return ::testing::AssertionSuccess();
}

std::string schemaProblems(const std::string& schema, const std::string& path) {
  Launch launch;
  // Debian's interpreter, where the validator is installed. Its argv[0] is its own path:
  // given a bare name, Python finds its prefix by searching PATH, and another python3
  // earlier there would lend it a library without the validator.
  launch.binary = "/usr/bin/python3";
  launch.argv = {launch.binary, MSAA_CUBE_SCHEMA_CHECK, schema, path};
  ChildProcess check(launch);
  const std::optional<ExitStatus> status = check.waitForExit();
  if (status && status->isSuccess()) return "";
  return "schema check failed: " + check.describe();
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace test_support
