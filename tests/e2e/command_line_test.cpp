// The real program's command line: --help and --version, and every kind of usage error,
// each of which must end the program with one line naming the option, the hint and
// status 2 before it opens a window. Most of them are read before the toolkit opens
// the display, so they run here with no display at all: a program that tried to open
// a window would fail differently.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/running_program.h"

namespace {

using test_support::ChildProcess;
using test_support::completeLines;
using test_support::ExitStatus;
using test_support::Launch;

constexpr const char* hint = "Try 'msaa-cube --help'.";

std::string outputFolder() {
  const std::filesystem::path folder = MSAA_CUBE_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(folder);
  return folder.string();
}

Launch launchWith(const std::vector<std::string>& arguments, bool display) {
  Launch launch = test_support::programLaunch("command-line", arguments);
  if (!display) launch.unsetEnv.push_back("DISPLAY");
  return launch;
}

using Finished = test_support::FinishedRun;
using test_support::runToEnd;

struct UsageErrorCase {
  std::vector<std::string> arguments;
  std::string message;
};

void expectUsageError(const UsageErrorCase& usage, bool display) {
  const Finished run = runToEnd(launchWith(usage.arguments, display));
  EXPECT_TRUE(run.status.exited && run.status.code == 2) << run.description;
  const std::vector<std::string> lines = completeLines(run.err);
  ASSERT_GE(lines.size(), 2u) << run.description;
  EXPECT_EQ(lines[0], usage.message) << run.description;
  EXPECT_EQ(lines[1], hint) << run.description;
  // A sanitized program may add its report after them.
  if (!test_support::sanitizedBuild) {
    EXPECT_EQ(lines.size(), 2u) << run.description;
  }
  // The window's start-up prints its first line as soon as the window exists.
  EXPECT_EQ(run.out, "") << run.description;
}

namespace fs = std::filesystem;

// What may stand where a picture is to go, made afresh in a folder of its own.
struct RefusedPlaces {
  std::string folder = test_support::freshTestFolder("refused-paths").string();

  RefusedPlaces() {
    fs::create_directories(folder + "/dir.png");
    EXPECT_EQ(mkfifo((folder + "/fifo.png").c_str(), 0644), 0);
    std::ofstream(folder + "/file.txt") << "a file\n";
    fs::create_symlink("/dev/null", folder + "/null.png");
    // The program's standard output is a pipe to the test.
    fs::create_symlink("/dev/stdout", folder + "/stdout.png");
    fs::create_symlink("no-such-folder/shot.png", folder + "/dangling.png");
    fs::create_symlink("loop.png", folder + "/loop.png");
  }

  // All of it is still there as it was, and nothing else.
  void expectUntouched() const {
    EXPECT_EQ(test_support::namesIn(folder),
              (std::vector<std::string>{"dangling.png", "dir.png", "fifo.png", "file.txt",
                                        "loop.png", "null.png", "stdout.png"}));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder + "/dir.png")));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder + "/fifo.png")));
    for (const char* link : {"null.png", "stdout.png", "dangling.png", "loop.png"}) {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder + "/" + link))) << link;
    }
  }
};

TEST(CommandLineTest, UsageErrorsOfTheProgramsOwnOptionsNeedNoDisplay) {
  const std::string folder = outputFolder();
  const std::string missingFolder = folder + "/no-such-folder";
  const RefusedPlaces places;
  const std::string& at = places.folder;
  const UsageErrorCase cases[] = {
      {{"--bogus"}, "msaa-cube: unknown option '--bogus'"},
      {{"--samples=4", "--bogus=1"}, "msaa-cube: unknown option '--bogus'"},
      {{"--samples"}, "msaa-cube: --samples needs a value (N)"},
      {{"--samples="}, "msaa-cube: --samples needs a value (N)"},
      {{"--samples", "four"}, "msaa-cube: --samples: 'four' is not a number"},
      {{"--samples", "4x"}, "msaa-cube: --samples: '4x' is not a whole number"},
      {{"--samples", "2.5"}, "msaa-cube: --samples: '2.5' is not a whole number"},
      // Still one line when the argument holds control characters.
      {{"--samples", "4\nx\t\x1b"}, "msaa-cube: --samples: '4\\nx\\t\\x1b' is not a whole number"},
      {{"--bogus\n"}, "msaa-cube: unknown option '--bogus\\n'"},
      {{"--samples", "0"}, "msaa-cube: --samples: '0' is not 1 or more"},
      {{"--samples=-2"}, "msaa-cube: --samples: '-2' is not 1 or more"},
      {{"--samples", "2147483648"}, "msaa-cube: --samples: '2147483648' is too large"},
      // A value is taken whatever it looks like, as getopt_long takes it.
      {{"--samples", "--help"}, "msaa-cube: --samples: '--help' is not a number"},
      {{"--screenshot", "a.png", "--frames", "0"}, "msaa-cube: --frames: '0' is not 1 or more"},
      {{"--frames", "7"}, "msaa-cube: --frames needs --screenshot"},
      {{"--seconds", "2"}, "msaa-cube: --seconds needs --screenshot"},
      {{"--screenshot", "a.png", "--seconds", "0.5"},
       "msaa-cube: --seconds: '0.5' is not a whole number"},
      {{"--probe=yes"}, "msaa-cube: --probe takes no value"},
      {{"--screenshot"}, "msaa-cube: --screenshot needs a value (FILE.png)"},
      {{"--probe", "--screenshot", "a.png"},
       "msaa-cube: --probe and --screenshot exclude each other"},
      {{"--screenshot", missingFolder + "/shot.png"},
       "msaa-cube: --screenshot: the folder '" + missingFolder + "' does not exist"},
      {{"--probe-picture", missingFolder + "/positions.png"},
       "msaa-cube: --probe-picture: the folder '" + missingFolder + "' does not exist"},
      // Not even an administrator may create files there.
      {{"--probe-picture", "/proc/positions.png"},
       "msaa-cube: --probe-picture: the folder '/proc' cannot be written"},
      // A picture's name: not one that reads as an option, and a PNG's.
      {{"--screenshot", "--frames", "5"},
       "msaa-cube: --screenshot: '--frames' starts with '-' as options do (a file of that "
       "name: ./--frames)"},
      {{"--probe-picture=-p.png"},
       "msaa-cube: --probe-picture: '-p.png' starts with '-' as options do (a file of that "
       "name: ./-p.png)"},
      {{"--screenshot", "out.jpg"}, "msaa-cube: --screenshot: 'out.jpg' does not end in .png"},
      {{"--screenshot", "shot"}, "msaa-cube: --screenshot: 'shot' does not end in .png"},
      {{"--screenshot", "/dev/stdout"},
       "msaa-cube: --screenshot: '/dev/stdout' does not end in .png"},
      // What stands at the path, or where a link there leads: only a regular file or
      // nothing, in a folder that exists, will do.
      {{"--screenshot", at + "/dir.png"},
       "msaa-cube: --screenshot: '" + at + "/dir.png' is a folder"},
      {{"--screenshot", at + "/fifo.png"},
       "msaa-cube: --screenshot: '" + at + "/fifo.png' is a FIFO"},
      {{"--probe-picture", at + "/null.png"},
       "msaa-cube: --probe-picture: '" + at + "/null.png' leads to a character device"},
      {{"--screenshot", at + "/stdout.png"},
       "msaa-cube: --screenshot: '" + at + "/stdout.png' leads to a FIFO"},
      {{"--screenshot", at + "/dangling.png"},
       "msaa-cube: --screenshot: '" + at + "/dangling.png' leads to '" + at +
           "/no-such-folder/shot.png': the folder '" + at + "/no-such-folder' does not exist"},
      {{"--screenshot", at + "/loop.png"},
       "msaa-cube: --screenshot: '" + at +
           "/loop.png' cannot be looked at: Too many levels of symbolic links"},
      {{"--screenshot", at + "/file.txt/shot.png"},
       "msaa-cube: --screenshot: '" + at + "/file.txt' is not a folder"},
      {{"--json", folder + "/probe.json"}, "msaa-cube: --json needs --probe"},
      {{"--probe", "--json", missingFolder + "/probe.json"},
       "msaa-cube: --json: the folder '" + missingFolder + "' does not exist"},
      {{"--probe", "--json", "probe.txt"}, "msaa-cube: --json: 'probe.txt' does not end in .json"},
      // The same rules as for pictures, behind the name's own.
      {{"--probe", "--json", at + "/file.txt/probe.json"},
       "msaa-cube: --json: '" + at + "/file.txt' is not a folder"},
      {{"--renderer"}, "msaa-cube: --renderer needs a value (NAME)"},
      {{"--renderer", "vulkan"}, "msaa-cube: --renderer: 'vulkan' is not fixed or core"},
      {{"--renderer=Core"}, "msaa-cube: --renderer: 'Core' is not fixed or core"},
      {{"--renderer=core", "--probe"}, "msaa-cube: --probe and --renderer core exclude each other"},
      // The lab's options are the shader renderer's.
      {{"--renderer=fixed", "--aa", "ssaa4"},
       "msaa-cube: --aa needs --renderer core: the modes are the shader renderer's"},
      {{"--renderer=fixed", "--compare=msaa"},
       "msaa-cube: --compare needs --renderer core: the modes are the shader renderer's"},
      {{"--renderer=fixed", "--loupe"},
       "msaa-cube: --loupe needs --renderer core: the modes are the shader renderer's"},
      {{"--renderer=core", "--aa", "ssaa5"},
       "msaa-cube: --aa: 'ssaa5' is not a mode (off, msaa, msaa-sample-shading, msaa-a2c, ssaa2, "
       "ssaa3, ssaa4, fxaa, msaa-tent, msaa-gaussian, msaa-blackman-harris, taa, or list)"},
      {{"--renderer=core", "--compare", "list"},
       "msaa-cube: --compare: 'list' is not a mode (off, msaa, msaa-sample-shading, msaa-a2c, "
       "ssaa2, ssaa3, ssaa4, fxaa, msaa-tent, msaa-gaussian, msaa-blackman-harris, taa)"},
      {{"--renderer=core", "--aa"}, "msaa-cube: --aa needs a value (MODE)"},
      {{"--renderer=core", "--loupe=yes"}, "msaa-cube: --loupe takes no value"},
      {{"--renderer=fixed", "--color-space=linear"},
       "msaa-cube: --color-space needs --renderer core: the modes are the shader renderer's"},
      {{"--renderer=core", "--color-space", "srgb"},
       "msaa-cube: --color-space: 'srgb' is not linear or gamma"},
      {{"--renderer=fixed", "--subject=glossy"},
       "msaa-cube: --subject needs --renderer core: the modes are the shader renderer's"},
      {{"--renderer=core", "--subject", "cube"},
       "msaa-cube: --subject: 'cube' is not a subject (teapot, glossy, texture, fence, pattern, "
       "or list)"},
      {{"--renderer=fixed", "--no-panel"},
       "msaa-cube: --no-panel needs --renderer core: the panel is the lab's"},
  };
  for (const UsageErrorCase& usage : cases) {
    SCOPED_TRACE(usage.message);
    const bool probe =
        std::any_of(usage.arguments.begin(), usage.arguments.end(),
                    [](const std::string& argument) { return argument.rfind("--probe", 0) == 0; });
    // With --renderer core first, a probe is refused before what is wrong with its picture.
    if (probe && test_support::testingCoreRenderer()) continue;
    expectUsageError(usage, false);
  }
  EXPECT_FALSE(std::filesystem::exists(missingFolder));
  places.expectUntouched();
}

// freeglut reads its own options in glutInit, before it opens the display; their errors
// end the program as the program's own do.
TEST(CommandLineTest, TheToolkitsUsageErrorsAreSaidAndEndedAsTheProgramsOwn) {
  const UsageErrorCase cases[] = {
      {{"-geometry"}, "msaa-cube: -geometry needs a value (WxH+X+Y)"},
      {{"--samples", "2", "-display"}, "msaa-cube: -display needs a value (DISPLAY)"},
      {{"-direct", "-indirect"}, "msaa-cube: -direct and -indirect exclude each other"},
  };
  for (const UsageErrorCase& usage : cases) {
    SCOPED_TRACE(usage.message);
    expectUsageError(usage, false);
  }
}

TEST(CommandLineTest, WhatTheToolkitLeavesIsReadBeforeAnyWindow) {
  const UsageErrorCase cases[] = {
      {{"stray"}, "msaa-cube: unexpected argument 'stray'"},
      {{"-x"}, "msaa-cube: unknown option '-x'"},
      {{"--", "--samples"}, "msaa-cube: unexpected argument '--samples'"},
  };
  for (const UsageErrorCase& usage : cases) {
    SCOPED_TRACE(usage.message);
    expectUsageError(usage, true);
  }
}

TEST(CommandLineTest, HelpListsEveryOptionKeyAndButtonWithoutADisplay) {
  // --help stops the reading where it stands: what follows it is not looked at.
  const Finished run = runToEnd(launchWith({"--help", "--bogus"}, false));
  EXPECT_TRUE(run.status.isSuccess()) << run.description;
  EXPECT_EQ(run.err.find("msaa-cube:"), std::string::npos) << run.description;
  const std::vector<std::string> lines = completeLines(run.out);
  ASSERT_FALSE(lines.empty()) << run.description;
  EXPECT_EQ(lines.front(), "Usage: msaa-cube [toolkit options] [options]");
  const char* expected[] = {
      "--help",
      "--version",
      "--samples N (default 4)",
      "--probe",
      "--probe-picture FILE.png",
      "--json FILE.json",
      "--screenshot FILE.png",
      "--frames K (default 60)",
      "--aa MODE",
      "--compare MODE",
      "--loupe",
      "--color-space NAME",
      "--subject NAME",
      "-display",
      "-geometry",
      "Escape",
      "space",
      "d, D",
      "left drag",
      "right drag",
      "m, M",
      "n, N",
      "c, C",
      "z, Z",
      "l, L",
      "s, S",
      "arrow keys",
  };
  for (const std::string entry : expected) {
    // "--samples N (default 4)": one line holds both parts.
    const std::size_t split = entry.find(" (");
    const std::string option = entry.substr(0, split);
    const std::string rest = split == std::string::npos ? "" : entry.substr(split + 1);
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(option) != std::string::npos && line.find(rest) != std::string::npos;
    });
    EXPECT_TRUE(found) << entry << "\n" << run.out;
  }
}

// The block after "`build-run/msaa-cube --help`:" in docs/command-line.md, as the program
// prints it.
TEST(CommandLineTest, TheCommandLinePageShowsTheHelpAsTheProgramPrintsIt) {
  const std::string pagePath = std::string(MSAA_CUBE_SOURCE_DIR) + "/docs/command-line.md";
  const std::vector<std::string> page = test_support::readLines(pagePath);
  const auto introduction = std::find_if(page.begin(), page.end(), [](const std::string& line) {
    const std::string end = "--help`:";
    return line.size() >= end.size() &&
           line.compare(line.size() - end.size(), end.size(), end) == 0;
  });
  ASSERT_NE(introduction, page.end()) << "no line ending in \"--help`:\" in " << pagePath;
  // A Markdown code block: lines indented by four spaces, and empty lines inside it.
  std::string shown;
  for (auto line = introduction + 1; line != page.end(); ++line) {
    if (line->empty()) {
      shown += "\n";
    } else if (line->rfind("    ", 0) == 0) {
      shown += line->substr(4) + "\n";
    } else {
      break;
    }
  }
  while (shown.size() >= 2 && shown.compare(shown.size() - 2, 2, "\n\n") == 0) shown.pop_back();
  shown.erase(0, shown.find_first_not_of('\n'));

  const Finished run = runToEnd(launchWith({"--help"}, false));
  EXPECT_TRUE(run.status.isSuccess()) << run.description;
  EXPECT_EQ(shown, run.out) << pagePath;
}

TEST(CommandLineTest, VersionIsTheProjectsWithoutADisplay) {
  const Finished run = runToEnd(launchWith({"--version"}, false));
  EXPECT_TRUE(run.status.isSuccess()) << run.description;
  EXPECT_EQ(run.out, std::string("msaa-cube ") + MSAA_CUBE_VERSION + "\n");
}

TEST(CommandLineTest, TheToolkitTakesItsOwnOptionsFirst) {
  if (test_support::testingCoreRenderer()) GTEST_SKIP() << test_support::probeIsFixedFunctionOnly;
  // -sync and -display with its value are freeglut's; the rest is the program's, and the
  // probe ends it without a main loop.
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  const Finished run =
      runToEnd(launchWith({"-sync", "--samples", "2", "-display", display, "--probe"}, true));
  EXPECT_TRUE(run.status.isSuccess()) << run.description;
  const std::vector<std::string> lines = completeLines(run.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Asked for 2 samples, the driver granted 4."),
            lines.end())
      << run.description;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "===== MULTISAMPLE PROBE ====="), lines.end())
      << run.description;
}

}  // namespace
