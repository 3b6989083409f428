// Counts the heap allocations made through operator new anywhere in the process, so the
// benchmark can show that a steady-state frame allocates nothing.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through any form of operator new since the process started.
std::uint64_t allocationCount();

// While tracing, every allocation writes a backtrace to standard error: the way to find
// out what allocates during a frame. Only the spans the benchmark counts are traced.
void setAllocationTracing(bool enabled);
void setAllocationTraceArmed(bool armed);

// Counts the allocations made while it lives, and arms the trace for that span.
class AllocationSpan {
 public:
  AllocationSpan();
  ~AllocationSpan();
  AllocationSpan(const AllocationSpan&) = delete;
  AllocationSpan& operator=(const AllocationSpan&) = delete;

  std::uint64_t allocations() const;

 private:
  std::uint64_t startCount;
};

}  // namespace bench
