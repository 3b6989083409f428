// Tests of the stopwatch against the real tick counter: what its readings return in each
// of its states, and how the three units relate.
#include "timing/stopwatch.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ticks.h"

namespace {

double ticksToMicroseconds(std::int64_t ticks) {
  return static_cast<double>(ticks) * (1000000.0 / static_cast<double>(platform::tickFrequency()));
}

// Busy-waits on the counter itself until it has moved on by the given span, so that two
// moments on either side can be told apart.
void waitForCounterToPass(double microseconds) {
  const std::int64_t from = platform::tickCount();
  while (ticksToMicroseconds(platform::tickCount()) - ticksToMicroseconds(from) < microseconds) {
  }
}

TEST(StopwatchTest, StoppedReadingsRepeatExactly) {
  Stopwatch stopwatch;
  stopwatch.start();
  waitForCounterToPass(10.0);
  stopwatch.stop();

  const double microseconds = stopwatch.elapsedMicroseconds();
  const double milliseconds = stopwatch.elapsedMilliseconds();
  const double seconds = stopwatch.elapsedSeconds();
  waitForCounterToPass(10.0);
  EXPECT_EQ(stopwatch.elapsedMicroseconds(), microseconds);
  EXPECT_EQ(stopwatch.elapsedMilliseconds(), milliseconds);
  EXPECT_EQ(stopwatch.elapsedSeconds(), seconds);
  EXPECT_GT(microseconds, 0.0);
}

TEST(StopwatchTest, RunningReadingsNeverDecrease) {
  Stopwatch stopwatch;
  stopwatch.start();
  double previous = stopwatch.elapsedMicroseconds();
  EXPECT_GE(previous, 0.0);
  for (int i = 0; i < 10000; ++i) {
    const double reading = stopwatch.elapsedMicroseconds();
    ASSERT_GE(reading, previous) << "reading " << i;
    previous = reading;
  }
}

// Each reading taken while running lies between the counter values read just around the
// start and just around that reading: it is read afresh and scaled to real microseconds.
TEST(StopwatchTest, RunningReadingsFollowTheCounter) {
  Stopwatch stopwatch;
  const std::int64_t beforeStart = platform::tickCount();
  stopwatch.start();
  const std::int64_t afterStart = platform::tickCount();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    waitForCounterToPass(2000.0);
    const std::int64_t beforeReading = platform::tickCount();
    const double reading = stopwatch.elapsedMicroseconds();
    const std::int64_t afterReading = platform::tickCount();

    EXPECT_GE(reading, ticksToMicroseconds(beforeReading) - ticksToMicroseconds(afterStart));
    EXPECT_LE(reading, ticksToMicroseconds(afterReading) - ticksToMicroseconds(beforeStart));
  }
}

TEST(StopwatchTest, RestartMeasuresFromTheSecondStart) {
  Stopwatch stopwatch;
  stopwatch.start();
  stopwatch.stop();
  // Long enough that a span counted from the first start could not fit in the bracket.
  waitForCounterToPass(5000.0);

  Stopwatch bracket;
  bracket.start();
  stopwatch.start();
  stopwatch.stop();
  bracket.stop();

  EXPECT_GE(stopwatch.elapsedMicroseconds(), 0.0);
  EXPECT_LE(stopwatch.elapsedMicroseconds(), bracket.elapsedMicroseconds());
}

TEST(StopwatchTest, StopAgainExtendsTheSpan) {
  Stopwatch stopwatch;
  stopwatch.start();
  stopwatch.stop();
  const double first = stopwatch.elapsedMicroseconds();
  waitForCounterToPass(10.0);
  stopwatch.stop();
  EXPECT_GT(stopwatch.elapsedMicroseconds(), first);
}

// Milliseconds and seconds are the microseconds times 0.001 and 0.000001, bit for bit.
// Spans of many lengths are tried, since dividing by 1000 agrees with that for some.
TEST(StopwatchTest, UnitsAgreeForTheSameCounterValues) {
  Stopwatch fromOrigin;
  fromOrigin.stop();
  Stopwatch spans[] = {fromOrigin,  Stopwatch(), Stopwatch(), Stopwatch(), Stopwatch(),
                       Stopwatch(), Stopwatch(), Stopwatch(), Stopwatch(), Stopwatch()};
  double wait = 1.0;
  for (std::size_t i = 1; i < std::size(spans); ++i) {
    spans[i].start();
    waitForCounterToPass(wait);
    spans[i].stop();
    wait *= 3.0;
  }

  for (std::size_t i = 0; i < std::size(spans); ++i) {
    SCOPED_TRACE(i);
    Stopwatch& stopwatch = spans[i];
    const double microseconds = stopwatch.elapsedMicroseconds();
    EXPECT_EQ(stopwatch.elapsedMilliseconds(), microseconds * 0.001);
    EXPECT_EQ(stopwatch.elapsedSeconds(), microseconds * 0.000001);
  }
}

// The frame-rate overlay relies on this: before any start() a reading counts from the
// counter's origin, which lies long in the past.
TEST(StopwatchTest, NeverStartedReadsTheTimeSinceTheCounterOrigin) {
  Stopwatch stopwatch;
  const std::int64_t before = platform::tickCount();
  const double reading = stopwatch.elapsedMicroseconds();
  const std::int64_t after = platform::tickCount();

  EXPECT_GE(reading, ticksToMicroseconds(before));
  EXPECT_LE(reading, ticksToMicroseconds(after));
  EXPECT_GT(Stopwatch().elapsedSeconds(), 1.0);
}

TEST(StopwatchTest, StopWithoutStartSpansFromTheCounterOrigin) {
  Stopwatch stopwatch;
  const std::int64_t before = platform::tickCount();
  stopwatch.stop();
  const std::int64_t after = platform::tickCount();
  waitForCounterToPass(10.0);

  EXPECT_GE(stopwatch.elapsedMicroseconds(), ticksToMicroseconds(before));
  EXPECT_LE(stopwatch.elapsedMicroseconds(), ticksToMicroseconds(after));
}

}  // namespace
