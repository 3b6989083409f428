// Google Benchmark's console table, also keeping each benchmark's result for the summary.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "frame_benchmarks.h"

namespace bench {

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Counters always go in columns; colour as asked.
  explicit SummaryReporter(bool colour);

  void ReportRuns(const std::vector<Run>& runs) override;

  // The result of each benchmark that ran without an error.
  const RunResults& results() const { return runResults; }

 private:
  RunResults runResults;
};

}  // namespace bench
