// A stopwatch on the platform's monotonic tick counter, read in microseconds,
// milliseconds or seconds.
#pragma once

#include <cstdint>

class Stopwatch {
 public:
  // Reads the counter frequency once; does not start the stopwatch. Until the first
  // start() a reading measures from the counter's own origin, long past.
  Stopwatch();

  void start();
  void stop();

  // A running stopwatch is read afresh at every call; a stopped one returns the span
  // from the last start() to the last stop().
  double elapsedMicroseconds();
  double elapsedMilliseconds();
  double elapsedSeconds();

 private:
  std::int32_t isStopped = 0;
  std::int64_t ticksPerSecond;
  std::int64_t startTicks = 0;
  std::int64_t endTicks = 0;
};
