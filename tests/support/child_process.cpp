// The child process behind the end-to-end tests: spawn, output reader thread, exit.
#include "support/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sstream>

// Starts a program with posix_spawn, collects its output through two pipes on a reader thread, and
// reports how it ended. The constructor makes the pipes, spawns the child and starts readOutput,
// which fills both buffers under the mutex and signals outputChanged, where the waiting methods
// sleep. The exit is collected separately, by reap on the caller's thread, into exitStatus, which
// the mutex does not guard, so the methods that reap belong on one thread. A third pipe lets the
// destructor wake the reader out of poll.
extern char** environ;

namespace test_support {

namespace {

// How long the output pipes may stay open after the child has exited: only a
// grandchild that inherited them keeps them open, and the program starts none.
constexpr Milliseconds drainTimeout{5000};

struct Pipe {
  int readFd = -1;
  int writeFd = -1;
};

bool openPipe(Pipe& pipe) {
  int fds[2];
  // Close-on-exec is set as the pipe is made, so a child spawned at that moment by another thread
  // cannot inherit a write end and hold off end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pipe.readFd = fds[0];
  pipe.writeFd = fds[1];
  return true;
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  // With -1 stored, a second call does nothing, which lets the constructor's failure path close
  // all six descriptors whether opened or not.
  fd = -1;
}

bool hasName(const std::string& entry, const std::string& name) {
  // The '=' check stops a name from matching a longer one: DISPLAY matches "DISPLAY=:0" but not
  // "DISPLAYS=1".
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
         entry[name.size()] == '=';
}

std::vector<std::string> childEnvironment(const Launch& launch) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto replaced = [&](const std::string& name) { return hasName(text, name); };
    const bool unset = std::any_of(launch.unsetEnv.begin(), launch.unsetEnv.end(), replaced);
    const bool set = std::any_of(launch.setEnv.begin(), launch.setEnv.end(),
                                 [&](const auto& pair) { return replaced(pair.first); });
    // Entries named in setEnv are dropped here and appended below, so the child gets no inherited
    // duplicate; a name in both lists ends up set.
    if (!unset && !set) result.push_back(text);
  }
  for (const auto& [name, value] : launch.setEnv) result.push_back(name + "=" + value);
  return result;
}

// execve wants nul-terminated arrays of char*; the strings stay owned by `strings`.
std::vector<char*> pointerArray(std::vector<std::string>& strings) {
  // The pointers hold only while the strings are neither changed nor destroyed, so the constructor
  // keeps both vectors as locals across the spawn.
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string ExitStatus::describe() const {
  std::ostringstream text;
  if (exited) {
    text << "exit status " << code;
  } else {
    text << "signal " << signal << " (" << strsignal(signal) << ")";
  }
  return text.str();
}

std::string uniqueProgramName(const std::string& tag) {
  static std::atomic<int> counter{0};
  return "msaa-cube-e2e-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::vector<std::string> completeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // For "a\nb\nc" the newlines at 1 and 3 give "a" and "b"; start is then 4, no newline follows,
  // and "c" is left out.
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ChildProcess::ChildProcess(const Launch& launch) {
  Pipe out;
  Pipe err;
  Pipe wake;
  if (!openPipe(out) || !openPipe(err) || !openPipe(wake)) {
    startError = std::string("pipe: ") + std::strerror(errno);
    for (int* fd :
         {&out.readFd, &out.writeFd, &err.readFd, &err.writeFd, &wake.readFd, &wake.writeFd}) {
      closeFd(*fd);
    }
    return;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the copy; every other descriptor here closes at exec.
  posix_spawn_file_actions_adddup2(&actions, out.writeFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.writeFd, STDERR_FILENO);

  std::vector<std::string> argvStrings = launch.argv;
  std::vector<std::string> envStrings = childEnvironment(launch);
  std::vector<char*> argv = pointerArray(argvStrings);
  std::vector<char*> envp = pointerArray(envStrings);
  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, launch.binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must close, because the reader sees end of file only once no process
  // holds one.
  closeFd(out.writeFd);
  closeFd(err.writeFd);

  stdoutFd = out.readFd;
  stderrFd = err.readFd;
  wakeReadFd = wake.readFd;
  wakeWriteFd = wake.writeFd;
  // posix_spawn returns its error number instead of setting errno. childPid stays -1, so started()
  // is false, and the destructor still closes the descriptors stored above.
  if (error != 0) {
    startError = "posix_spawn " + launch.binary + ": " + std::strerror(error);
    outputClosed = true;
    return;
  }
  childPid = pid;
  reader = std::thread([this] { readOutput(); });
}

ChildProcess::~ChildProcess() {
  // A child already reaped is not signalled, since its pid may by now belong to another process.
  if (started() && !exitStatus) {
    kill(childPid, SIGKILL);
    reap(0);
  }
  if (reader.joinable()) {
    const char stop = 's';
    [[maybe_unused]] const ssize_t written = write(wakeWriteFd, &stop, 1);
    reader.join();
  }
  // Closed only after the join, so the reader never polls a closed or reused descriptor.
  for (int* fd : {&stdoutFd, &stderrFd, &wakeReadFd, &wakeWriteFd}) closeFd(*fd);
}

void ChildProcess::readOutput() {
  struct Stream {
    int fd;
    std::string* buffer;
    bool open;
  };
  Stream streams[] = {{stdoutFd, &stdoutBuffer, true}, {stderrFd, &stderrBuffer, true}};
  const auto anyOpen = [&] {
    return std::any_of(std::begin(streams), std::end(streams),
                       [](const Stream& stream) { return stream.open; });
  };

  while (anyOpen()) {
    // poll skips entries with a negative descriptor and sets their revents to 0, so a finished
    // stream drops out while the indexes stay fixed.
    pollfd fds[] = {{streams[0].open ? streams[0].fd : -1, POLLIN, 0},
                    {streams[1].open ? streams[1].fd : -1, POLLIN, 0},
                    {wakeReadFd, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents != 0) break;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, not just POLLIN: a closed pipe may report only POLLHUP, and the
      // read then returns 0 and ends the stream.
      if (fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t count = read(streams[i].fd, chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      // Taken after the read, so the lock covers only the change to the shared buffers.
      std::lock_guard<std::mutex> lock(mutex);
      if (count <= 0) {
        streams[i].open = false;
      } else {
        streams[i].buffer->append(chunk, static_cast<std::size_t>(count));
      }
      outputChanged.notify_all();
    }
  }
  std::lock_guard<std::mutex> lock(mutex);
  // Also reached when poll fails or the destructor wakes the loop, so waitForExit does not sit out
  // drainTimeout.
  outputClosed = true;
  outputChanged.notify_all();
}

bool ChildProcess::reap(int options) {
  int status = 0;
  pid_t result;
  do {
    // With WNOHANG the result is 0 while the child runs, which returns false below; with options 0
    // the call blocks. A child can be reaped only once, so callers check exitStatus first.
    result = waitpid(childPid, &status, options);
  } while (result < 0 && errno == EINTR);
  if (result != childPid) return false;
  ExitStatus end;
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : 0;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  exitStatus = end;
  return true;
}

std::string ChildProcess::stdoutText() const {
  std::lock_guard<std::mutex> lock(mutex);
  return stdoutBuffer;
}

std::string ChildProcess::stderrText() const {
  std::lock_guard<std::mutex> lock(mutex);
  return stderrBuffer;
}

bool ChildProcess::waitForOutput(const std::function<bool(const std::string&)>& done,
                                 Milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex);
  // The condition is tested before sleeping and after each signal, so earlier output counts. A
  // child that ends without meeting it is not noticed, and the wait lasts until the timeout.
  return outputChanged.wait_for(lock, timeout, [&] { return done(stdoutBuffer); });
}

bool ChildProcess::waitForLine(const std::string& line, int occurrences, Milliseconds timeout) {
  return waitForOutput(
      [&](const std::string& text) {
        const std::vector<std::string> lines = completeLines(text);
        return std::count(lines.begin(), lines.end(), line) >= occurrences;
      },
      timeout);
}

bool ChildProcess::hasExited() {
  if (!started()) return false;
  return exitStatus.has_value() || reap(WNOHANG);
}

std::optional<ExitStatus> ChildProcess::waitForExit(Milliseconds timeout) {
  if (!started() || !waitUntil([this] { return hasExited(); }, timeout)) return std::nullopt;
  std::unique_lock<std::mutex> lock(mutex);
  // The last bytes may still be in the pipes when the child is reaped, so this waits for the
  // reader to finish, for up to 5000 ms beyond the caller's timeout.
  outputChanged.wait_for(lock, drainTimeout, [this] { return outputClosed; });
  return exitStatus;
}

std::string ChildProcess::describe() const {
  std::ostringstream text;
  if (!started()) {
    text << "the program did not start: " << startError << "\n";
  } else {
    text << "pid " << childPid << ", "
         << (exitStatus ? exitStatus->describe() : std::string("still running")) << "\n";
  }
  std::lock_guard<std::mutex> lock(mutex);
  text << "--- stdout ---\n" << stdoutBuffer << "--- stderr ---\n" << stderrBuffer << "---";
  return text.str();
}

FinishedRun runToEnd(const Launch& launch) {
  ChildProcess process(launch);
  const std::optional<ExitStatus> status = process.waitForExit();
  EXPECT_TRUE(status.has_value()) << process.describe();
  // Without a status the default ExitStatus has exited false, so a run that timed out does not
  // count as a success. The process is destroyed, and a running child killed, after these values
  // are copied.
  return {status.value_or(ExitStatus{}), process.stdoutText(), process.stderrText(),
          process.describe()};
}

}  // namespace test_support
