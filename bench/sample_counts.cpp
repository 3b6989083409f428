// Rebuilding the program's render targets for each count the driver grants, and the table
// of what each costs and buys. The table's columns are what scripts/chart reads.
#include "sample_counts.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "desktop/startup.h"
#include "edge_quality.h"
#include "fixed/state.h"
#include "frame/app_state.h"
#include "gl/renderbuffer.h"

namespace bench {

// Everything here works through the shared appState: useSampleCount replaces the program's render
// targets with ones made for the requested count, and findGrantedCounts and printSampleCountTable
// both call it in a loop, then once more with programSampleCount to put the default back. The
// counts found become the rows of the table, and sampleCountBenchmarkName gives the key under
// which each row's time is looked up in the benchmark results.
const int programSampleCount = defaultMsaaSamples;

bool useSampleCount(int asked) {
  if (!appState.fboSupported) return false;
  std::ostringstream quiet;
  // The rebuild's messages go into a local buffer; std::cout must get its own buffer back before
  // the local one is destroyed at return.
  std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
  releaseRenderTargets(appState);
  appState.msaaSamples = asked;
  createRenderTexture();
  createRenderTargets(appState);
  std::cout.rdbuf(previous);
  return appState.msaaAvailable;
}

// With a driver that grants 2, 4 and 8, request 3 adds {4, 3, 3} and request 4 only moves
// lastAsked, giving {4, 3, 4}. A request whose framebuffer is not complete leaves no entry.
std::vector<GrantedCount> findGrantedCounts() {
  std::vector<GrantedCount> counts;
  if (!appState.fboSupported) return counts;
  const GLint maximum = maxSamples();
  for (int asked = 1; asked <= maximum; ++asked) {
    if (!useSampleCount(asked)) continue;
    const int samples = appState.msaaGrantedSamples;
    bool known = false;
    for (GrantedCount& count : counts) {
      if (count.samples != samples) continue;
      count.lastAsked = asked;
      known = true;
    }
    if (!known) counts.push_back({samples, asked, asked});
  }
  useSampleCount(programSampleCount);
  // Requests only ever round up, so the counts come in increasing order already; a driver
  // that did otherwise would still get one row per count.
  return counts;
}

std::string sampleCountBenchmarkName(int samples) {
  return "offscreen_pass/samples:" + std::to_string(samples);
}

namespace {

std::string passTime(const RunResults& results, const std::string& name) {
  const auto result = results.find(name);
  if (result == results.end()) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", result->second.milliseconds);
  return text;
}

std::string errorText(bool measured, double error) {
  if (!measured) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", error);
  return text;
}

void printRow(std::ostream& out, const std::string& samples, const std::string& asked,
              const std::string& milliseconds, const std::string& error) {
  char line[128];
  std::snprintf(line, sizeof line, "  %-8s %-8s %10s %11s\n", samples.c_str(), asked.c_str(),
                milliseconds.c_str(), error.c_str());
  out << line;
}

}  // namespace

void printSampleCountTable(const std::vector<GrantedCount>& counts, const RunResults& results,
                           std::ostream& out) {
  out << "\nPer sample count granted: the off-screen pass (complete, ms) and the mean edge "
         "error (RMS):\n";
  printRow(out, "samples", "asked", "pass_ms", "edge_error");
  MeanEdgeError off;
  bool offMeasured = false;
  std::vector<MeanEdgeError> on;
  for (const GrantedCount& count : counts) {
    // firstAsked is a request already known to yield this count. All measuring is done before the
    // first data row, since the MSAA-off row comes first and needs a result from this loop.
    useSampleCount(count.firstAsked);
    on.push_back(meanEdgeError());
    // The table has a single row for MSAA off, so its error comes from the first count that could
    // be measured.
    if (!offMeasured && on.back().measured) {
      off = on.back();
      offMeasured = true;
    }
  }
  useSampleCount(programSampleCount);

  printRow(out, "off", "-", passTime(results, offscreenOffBenchmarkName()),
           errorText(offMeasured, off.msaaOff));
  // The vector of errors was filled in the order of counts, unmeasured ones included, so one index
  // serves both.
  for (std::size_t index = 0; index < counts.size(); ++index) {
    const GrantedCount& count = counts[index];
    const std::string asked =
        count.firstAsked == count.lastAsked
            ? std::to_string(count.firstAsked)
            : std::to_string(count.firstAsked) + "-" + std::to_string(count.lastAsked);
    printRow(out, std::to_string(count.samples), asked,
             passTime(results, sampleCountBenchmarkName(count.samples)),
             errorText(on[index].measured, on[index].msaaOn));
  }
  out.flush();
}

}  // namespace bench
