/*
 * Prints progress with a time estimate from the average step since construction; the constructor's
 * one terminal check picks the output form for later calls.
 */
#include "progress_line.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>

namespace bench {

namespace {

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool stderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

ProgressLine::ProgressLine(const char* what)
    : what(what), terminal(stderrIsTerminal()), startSeconds(nowSeconds()) {}

void ProgressLine::update(int done, int count) {
  if (count <= 0) return;
  const double elapsed = nowSeconds() - startSeconds;
  // 12 of 40 steps in 6 s leave 6 / 12 * 28 = 14 s; before the first step there is no rate to use.
  const double left = done > 0 ? elapsed / done * (count - done) : 0.0;
  if (terminal) {
    // Cleared to the line's end: the count of steps may grow, the time left shrink.
    std::fprintf(stderr, "\r%s: %d / %d steps, about %.0f s left\033[K", what, done, count, left);
    std::fflush(stderr);
    return;
  }
  // Rounds down: 12 and 15 of 40 both give 3, so the second prints nothing.
  const int tenth = done * 10 / count;
  if (tenth == lastTenth) return;
  lastTenth = tenth;
  std::fprintf(stderr, "%s: %d / %d steps, about %.0f s left\n", what, done, count, left);
}

void ProgressLine::finish() {
  if (terminal) std::fprintf(stderr, "\n");
}

}  // namespace bench
