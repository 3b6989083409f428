// The Windows program run under Wine for an end-to-end test, driven from the Linux side
// with the same harness as the Linux program: Wine is the launcher, XTest the input.
//
// Wine gives the program's window an X window of its own with the caption Wine draws
// (`frame`, titled with the program's path as Windows sees it) and the client area as a
// child of it (`program.window`), where the GL picture is. Pixels are read from the client
// area; keys and the window manager's close request go to the frame, which is the window
// Wine takes the keyboard focus on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/running_program.h"

namespace wine_test {

// Ends each line with Windows' line end, as the program's console output has it.
std::string windowsLines(const std::vector<std::string>& lines);

// True for what Wine writes on the program's error stream rather than the program:
// Wine's own debug lines, and freeglut's warning that the display name is not one it
// can open, which it reads from the Unix DISPLAY that Wine passes on.
bool isWineChatter(const std::string& line);

// A copy of the Windows program made for one test, removed at the end.
struct ProgramCopy {
  explicit ProgramCopy(const std::string& tag);
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  std::string path;
};

class WineProgram {
 public:
  // Starts a copy of the Windows program under a name made from `tag` (the window title
  // is the program's path, so the copy's name tells the windows apart), with MESA_DEBUG=1,
  // the given further environment and arguments.
  explicit WineProgram(const std::string& tag,
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       const std::vector<std::string>& arguments = {});

  // The frame and its client area are mapped, and the program has drawn a frame since.
  ::testing::AssertionResult waitUntilDrawn();

  // Presses and releases a key in the program's window.
  bool tapKey(KeySym key) { return program.x.tapKey(frame, key); }
  // Presses Escape; succeeds once the program has ended with status 0.
  ::testing::AssertionResult quitWithEscape();

  // Waits until the standard output ends with `lines` (Windows line ends).
  bool waitForOutputEnding(const std::vector<std::string>& lines);

  // Lines of the error stream that are not Wine's.
  std::vector<std::string> programErrorLines() const;

  std::string describe() const { return program.describe(); }

  // Declared first, so that it goes after the program has been ended.
  ProgramCopy copy;
  test_support::RunningProgram program;
  Window frame = None;
};

}  // namespace wine_test
