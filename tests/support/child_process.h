// Runs the real program as a child process for the end-to-end tests: a chosen argument
// vector and environment, its standard output and error read all the time into memory
// (so the child never blocks on a full pipe), waits on its output and on its exit, and a
// kill at the end for a child that is still running.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/wait.h"

namespace test_support {

struct Launch {
  std::string binary = MSAA_CUBE_BINARY;
  // The whole argument vector, argv[0] included. Empty starts the child with argc 0,
  // which Linux (since 5.18) turns into a single empty argv[0].
  std::vector<std::string> argv;
  // Changes to the test's own environment, which the child otherwise inherits.
  std::vector<std::pair<std::string, std::string>> setEnv;
  std::vector<std::string> unsetEnv;
};

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // when exited
  int signal = 0;       // when not

  bool isSuccess() const { return exited && code == 0; }
  std::string describe() const;
};

// A name no other window on the X server has, to pass as argv[0]: the program makes it
// its window title, which is how the test finds the window.
std::string uniqueProgramName(const std::string& tag);

// The lines of `text` that a newline has ended; a last unfinished line is left out.
std::vector<std::string> completeLines(const std::string& text);

class ChildProcess {
 public:
  explicit ChildProcess(const Launch& launch);
  // Kills the child if it still runs, reaps it, and stops reading its output.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False when the program could not be started; describe() says why.
  bool started() const { return childPid > 0; }
  pid_t pid() const { return childPid; }

  // Everything read so far.
  std::string stdoutText() const;
  std::string stderrText() const;
  std::vector<std::string> stdoutLines() const { return completeLines(stdoutText()); }

  // Waits until `done` holds for the standard output read so far. `done` runs under the
  // reader's lock: it looks at the text it gets, never back at this object.
  bool waitForOutput(const std::function<bool(const std::string& stdoutText)>& done,
                     Milliseconds timeout = defaultTimeout);
  // Waits until `line` has been printed as a whole line `occurrences` times.
  bool waitForLine(const std::string& line, int occurrences = 1,
                   Milliseconds timeout = defaultTimeout);

  // The child's end, once it has come; the output it wrote before is all read by then.
  std::optional<ExitStatus> waitForExit(Milliseconds timeout = defaultTimeout);
  bool hasExited();

  // Pid, exit status, standard output and error: for a failure message.
  std::string describe() const;

 private:
  void readOutput();
  bool reap(int options);

  pid_t childPid = -1;
  std::string startError;
  std::optional<ExitStatus> exitStatus;
  int stdoutFd = -1;
  int stderrFd = -1;
  int wakeReadFd = -1;
  int wakeWriteFd = -1;

  mutable std::mutex mutex;
  std::condition_variable outputChanged;
  std::string stdoutBuffer;
  std::string stderrBuffer;
  bool outputClosed = false;
  std::thread reader;
};

// A run of the program to its end: its status and what it wrote.
struct FinishedRun {
  ExitStatus status;
  std::string out;
  std::string err;
  std::string description;  // describe() of the process
};

// Starts the program and waits for its end (a test failure if it does not come).
FinishedRun runToEnd(const Launch& launch);

}  // namespace test_support
