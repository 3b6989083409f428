// What MSAA costs: the program's off-screen pass with MSAA on and off, its window pass
// and its whole frame at two window sizes, each also counting heap allocations.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gpu_timer.h"

namespace bench {

struct GrantedCount;

// Runs the program's first frames as the program would and prints the heap allocations
// of each: the driver's one-off work shows there. Call before anything else draws.
void printFirstFrameAllocations(std::ostream& out);

// Registers every benchmark with Google Benchmark; the timer must outlive the run. The
// MSAA-on runs report an error when MSAA is not usable.
void registerFrameBenchmarks(GpuTimer& gpuTimer, bool msaaUsable);

// Registers the off-screen pass once per granted count, each on render targets rebuilt
// for that count; the program's own count is put back after each.
void registerSampleCountBenchmarks(const std::vector<GrantedCount>& counts);

// The name of the off-screen pass with MSAA off, for the per-count table.
std::string offscreenOffBenchmarkName();

// One benchmark's result: milliseconds per iteration and its counters.
struct RunResult {
  double milliseconds = 0.0;
  std::map<std::string, double> counters;
};

// Results by registered benchmark name.
using RunResults = std::map<std::string, RunResult>;

// The figures side by side: MSAA on against off, one window size against the other.
void printFrameSummary(const RunResults& results, std::ostream& out);

// Heap allocations counted inside the program's frame functions in steady state.
std::uint64_t steadyStateAllocations();

}  // namespace bench
