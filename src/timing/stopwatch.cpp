// Stopwatch readings from the platform tick counter.
#include "timing/stopwatch.h"

#include "platform/ticks.h"

Stopwatch::Stopwatch() : ticksPerSecond(platform::tickFrequency()) {}

void Stopwatch::start() {
  isStopped = 0;
  startTicks = platform::tickCount();
}

void Stopwatch::stop() {
  isStopped = 1;
  endTicks = platform::tickCount();
}

double Stopwatch::elapsedMicroseconds() {
  if (isStopped == 0) endTicks = platform::tickCount();
  // Each count is scaled on its own: a nanosecond count since boot loses nothing
  // that matters in a double, and the difference is never formed as an integer.
  const double microsecondsPerTick = 1000000.0 / static_cast<double>(ticksPerSecond);
  const double startUs = static_cast<double>(startTicks) * microsecondsPerTick;
  const double endUs = static_cast<double>(endTicks) * microsecondsPerTick;
  return endUs - startUs;
}

double Stopwatch::elapsedMilliseconds() { return elapsedMicroseconds() * 0.001; }

double Stopwatch::elapsedSeconds() { return elapsedMicroseconds() * 0.000001; }
