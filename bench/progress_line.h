// The progress of a long run on standard error: on a terminal one line rewritten in place
// ("Measuring the modes: 12 / 40 steps, about 9 s left"), elsewhere (a log, a pipe) a
// plain line for each tenth of the way, so that a log shows it without control characters.
#pragma once

namespace bench {

class ProgressLine {
 public:
  explicit ProgressLine(const char* what);
  // After each step: `done` of `count`.
  void update(int done, int count);
  // Ends the line on a terminal.
  void finish();

 private:
  const char* what;
  bool terminal;
  double startSeconds;
  int lastTenth = -1;
};

}  // namespace bench
