// Waiting on a condition with a deadline, for tests that drive another process or the
// X server: they never sleep a fixed time, they poll what they are waiting for.
#pragma once

#include <chrono>
#include <thread>

namespace test_support {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

#if defined(__SANITIZE_ADDRESS__)
#define MSAA_CUBE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MSAA_CUBE_TEST_SANITIZED 1
#endif
#endif

// Long enough for a loaded machine that runs several test binaries on a software
// renderer at once; a sanitized program starts several times slower.
#ifdef MSAA_CUBE_TEST_SANITIZED
inline constexpr Milliseconds defaultTimeout{120000};
inline constexpr bool sanitizedBuild = true;
#else
inline constexpr Milliseconds defaultTimeout{30000};
inline constexpr bool sanitizedBuild = false;
#endif

// Polls `done` until it returns true (then true) or the time-out passes (then false).
// `done` is always called once more at the deadline, so a slow poll never loses.
template <typename Predicate>
bool waitUntil(Predicate done, Milliseconds timeout = defaultTimeout,
               Milliseconds pollInterval = Milliseconds{10}) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(pollInterval);
  }
  return done();
}

}  // namespace test_support
