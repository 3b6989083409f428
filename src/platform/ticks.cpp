// The tick source: std::chrono::steady_clock (CLOCK_MONOTONIC on Linux).
#include "platform/ticks.h"

#include <chrono>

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
