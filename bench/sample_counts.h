// The sample counts the driver grants, and the program's render targets rebuilt for each:
// what each count costs (the off-screen pass) and buys (the edge error) beside MSAA off.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "frame_benchmarks.h"

namespace bench {

// One count the driver grants and the requests that get it.
struct GrantedCount {
  int samples = 0;
  int firstAsked = 0;
  int lastAsked = 0;
};

// The count the program asks for by default.
extern const int programSampleCount;

// Asks for every count from 1 to GL_MAX_SAMPLES and keeps the distinct ones granted with a
// complete multisample framebuffer, in increasing order. Leaves the program's own count.
std::vector<GrantedCount> findGrantedCounts();

// Rebuilds the render texture and the render targets for a request, quietly; returns
// whether the multisample framebuffer is complete. MSAA is then switched as start-up
// switches it.
bool useSampleCount(int asked);

// "offscreen_pass/samples:4"
std::string sampleCountBenchmarkName(int samples);

// The table, one row for MSAA off and one per count: the complete time of the off-screen
// pass from the benchmarks that ran ("-" where none did) and the mean edge error over the
// measured turns. Ends with the program's own count in place.
void printSampleCountTable(const std::vector<GrantedCount>& counts, const RunResults& results,
                           std::ostream& out);

}  // namespace bench
