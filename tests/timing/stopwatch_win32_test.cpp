// The stopwatch on Windows' performance counter: the ticks are the counter's own, at its
// own frequency, and a span lies within the counter readings taken around it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "platform/ticks.h"
#include "timing/stopwatch.h"

namespace {

std::int64_t performanceCounter() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

std::int64_t performanceFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

double toMicroseconds(std::int64_t ticks) {
  return static_cast<double>(ticks) * (1000000.0 / static_cast<double>(performanceFrequency()));
}

// Room for the rounding of scaling each count on its own before subtracting.
constexpr double roundingUs = 0.001;

TEST(PerformanceCounterTest, TicksAreTheCountersAtItsFrequency) {
  EXPECT_EQ(platform::tickFrequency(), performanceFrequency());
  const std::int64_t before = performanceCounter();
  const std::int64_t ticks = platform::tickCount();
  const std::int64_t after = performanceCounter();
  EXPECT_LE(before, ticks);
  EXPECT_LE(ticks, after);
}

TEST(PerformanceCounterTest, AStoppedSpanLiesWithinTheCounterReadingsAroundIt) {
  Stopwatch stopwatch;
  const std::int64_t beforeStart = performanceCounter();
  stopwatch.start();
  const std::int64_t afterStart = performanceCounter();
  // A millisecond of the counter itself.
  while (performanceCounter() - afterStart < performanceFrequency() / 1000) {
  }
  const std::int64_t beforeStop = performanceCounter();
  stopwatch.stop();
  const std::int64_t afterStop = performanceCounter();

  const double elapsedUs = stopwatch.elapsedMicroseconds();
  EXPECT_GE(elapsedUs, toMicroseconds(beforeStop - afterStart) - roundingUs);
  EXPECT_LE(elapsedUs, toMicroseconds(afterStop - beforeStart) + roundingUs);
  EXPECT_GE(elapsedUs, 1000.0 - roundingUs);
}

TEST(PerformanceCounterTest, ANeverStartedStopwatchReadsTheCountersOwnTime) {
  Stopwatch stopwatch;
  const std::int64_t before = performanceCounter();
  const double readingUs = stopwatch.elapsedMicroseconds();
  const std::int64_t after = performanceCounter();
  EXPECT_GE(readingUs, toMicroseconds(before) - roundingUs);
  EXPECT_LE(readingUs, toMicroseconds(after) + roundingUs);
}

}  // namespace
