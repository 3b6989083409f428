// The monotonic tick counter behind every stopwatch.
#pragma once

#include <cstdint>

namespace platform {

// Ticks per second of tickCount(); constant for the life of the process.
std::int64_t tickFrequency();

// Monotonic count whose origin (boot, for CLOCK_MONOTONIC) lies well in the past.
std::int64_t tickCount();

}  // namespace platform
