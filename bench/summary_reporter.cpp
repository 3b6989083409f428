// Collecting the results for the summary. With repetitions the median is kept, the steadiest figure
// on a shared machine; otherwise the one run there is.
#include "summary_reporter.h"

namespace bench {

SummaryReporter::SummaryReporter(bool colour)
    : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type != Run::RT_Iteration && !median) continue;
    // Iterations come before their aggregates, so a median overwrites them.
    RunResult& result = runResults[run.run_name.function_name];
    // Every benchmark here reports in milliseconds.
    result.milliseconds = run.GetAdjustedRealTime();
    result.counters.clear();
    for (const auto& [name, counter] : run.counters) result.counters[name] = counter.value;
  }
}

}  // namespace bench
