// The tick source on POSIX systems: std::chrono::steady_clock (CLOCK_MONOTONIC on Linux).
#include <chrono>

#include "platform/ticks.h"

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
}

std::int64_t tickFrequency() {
  return static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
}

std::int64_t tickCount() {
  return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

}  // namespace platform
