// The tick source on Windows: the performance counter, whose origin is the system's start.
#include <windows.h>

#include "platform/ticks.h"

namespace platform {

std::int64_t tickFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::int64_t tickCount() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

}  // namespace platform
