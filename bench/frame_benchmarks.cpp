// The timings of the frame and its parts. Every measured call is one the program makes itself:
// renderToTexture for the off-screen pass, drawWindowPass for the window pass, onDisplay for the
// frame with its swap. Times are taken by hand around those calls, so the waits that keep the
// driver's queue short and the GPU query count only where they belong. The time of every benchmark
// is the complete time, up to glFinish's return; the off-screen pass also reports the issue time
// the program's overlay shows and the GPU's own time, from the same iterations.
#include "frame_benchmarks.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "allocation_counter.h"
#include "desktop/display.h"
#include "fixed/renderer.h"
#include "frame/app_state.h"
#include "program_window.h"
#include "sample_counts.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// A fixed turn, so every run of the off-screen pass draws the same image.
constexpr float benchmarkTurnSeconds = 3.0f;
// Calls made before counting starts. The driver compiles its shaders on first use, and
// llvmpipe compiles one more variant of a shader after its first few uses (the cube's,
// in the fifth frame): steady state begins after those.
constexpr int warmUpCalls = 8;
constexpr int firstFramesShown = 8;

struct MsaaSetting {
  bool enabled;
  const char* label;
};

constexpr MsaaSetting msaaSettings[] = {{true, "msaa:on"}, {false, "msaa:off"}};

struct WindowSize {
  int width;
  int height;
  const char* label;
};

constexpr WindowSize windowSizes[] = {{800, 600, "800x600"}, {1920, 1080, "1920x1080"}};

constexpr const char* issueCounter = "issue_ms";
constexpr const char* gpuCounter = "gpu_ms";
constexpr const char* allocationCounter = "allocs/iter";
constexpr const char* frameRateCounter = "fps";

GpuTimer* timer = nullptr;
bool msaaWorks = false;
std::uint64_t countedAllocations = 0;

std::string offscreenName(const MsaaSetting& msaa) {
  return std::string("offscreen_pass/") + msaa.label;
}

std::string windowPassName(const WindowSize& size) {
  return std::string("window_pass/") + size.label;
}

std::string frameName(const WindowSize& size, const MsaaSetting& msaa) {
  return std::string("frame/") + size.label + "/" + msaa.label;
}

double secondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

benchmark::Counter perIteration(double total) {
  return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

void reportAllocations(benchmark::State& state, std::uint64_t allocations) {
  countedAllocations += allocations;
  state.counters[allocationCounter] = perIteration(static_cast<double>(allocations));
}

// Sets the program's MSAA switch, unless MSAA on is asked for and not usable.
bool useMsaa(benchmark::State& state, bool enabled) {
  if (enabled && !msaaWorks) {
    state.SkipWithError("the multisample framebuffer is not usable");
    return false;
  }
  appState.msaaEnabled = enabled;
  return true;
}

bool useWindowSize(benchmark::State& state, const WindowSize& size) {
  if (resizeProgramWindow(size.width, size.height)) return true;
  state.SkipWithError("the window did not take the size");
  return false;
}

template <typename Call>
void warmUp(Call call) {
  for (int index = 0; index < warmUpCalls; ++index) call();
  glFinish();
}

// The off-screen pass as the render targets and the MSAA switch stand.
void timeOffscreenPass(benchmark::State& state) {
  const ModelTurn turn = modelTurnAt(benchmarkTurnSeconds);
  warmUp([&turn] { renderToTexture(fixedFunctionRenderer, appState, turn); });

  const bool timeGpu = timer->available();
  std::uint64_t allocations = 0;
  double issueSeconds = 0.0;
  double gpuSeconds = 0.0;
  for (auto _ : state) {
    if (timeGpu) timer->begin();
    const Clock::time_point start = Clock::now();
    {
      const AllocationSpan span;
      renderToTexture(fixedFunctionRenderer, appState, turn);
      allocations += span.allocations();
    }
    const Clock::time_point issued = Clock::now();
    if (timeGpu) timer->end();
    glFinish();
    const Clock::time_point completed = Clock::now();
    state.SetIterationTime(secondsBetween(start, completed));
    issueSeconds += secondsBetween(start, issued);
    if (timeGpu) gpuSeconds += timer->elapsedSeconds();
  }
  state.counters[issueCounter] = perIteration(issueSeconds * 1000.0);
  if (timeGpu) state.counters[gpuCounter] = perIteration(gpuSeconds * 1000.0);
  reportAllocations(state, allocations);
}

void benchmarkOffscreenPass(benchmark::State& state, bool msaaEnabled) {
  if (!appState.fboSupported) {
    state.SkipWithError("no framebuffer objects, no off-screen pass");
    return;
  }
  if (!useMsaa(state, msaaEnabled)) return;
  timeOffscreenPass(state);
  appState.msaaEnabled = msaaWorks;
}

// The off-screen pass with the multisample renderbuffers rebuilt for one granted count.
void benchmarkOffscreenPassAt(benchmark::State& state, const GrantedCount& count) {
  if (useSampleCount(count.firstAsked)) {
    appState.msaaEnabled = true;
    timeOffscreenPass(state);
  } else {
    state.SkipWithError("the multisample framebuffer is not complete at this count");
  }
  useSampleCount(programSampleCount);
  appState.msaaEnabled = msaaWorks;
}

void benchmarkWindowPass(benchmark::State& state, const WindowSize& size) {
  if (!useWindowSize(state, size)) return;
  warmUp([] { drawWindowPass(fixedFunctionRenderer); });

  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    {
      const AllocationSpan span;
      drawWindowPass(fixedFunctionRenderer);
      allocations += span.allocations();
    }
    glFinish();
    state.SetIterationTime(secondsBetween(start, Clock::now()));
  }
  reportAllocations(state, allocations);
}

void benchmarkFrame(benchmark::State& state, const WindowSize& size, bool msaaEnabled) {
  if (!useWindowSize(state, size) || !useMsaa(state, msaaEnabled)) return;
  warmUp([] { onDisplay(); });

  std::uint64_t allocations = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    {
      const AllocationSpan span;
      onDisplay();
      allocations += span.allocations();
    }
    glFinish();
    const double elapsed = secondsBetween(start, Clock::now());
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    // What the program's main loop does between frames; not part of the frame's time.
    pumpWindowEvents();
  }
  reportAllocations(state, allocations);
  if (seconds > 0.0) {
    state.counters[frameRateCounter] = static_cast<double>(state.iterations()) / seconds;
  }
  appState.msaaEnabled = msaaWorks;
}

template <typename Function>
void registerTimed(const std::string& name, Function function) {
  benchmark::RegisterBenchmark(name.c_str(), function)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

// A figure of a result: its time, or one of its counters. Negative when missing.
double figure(const RunResults& results, const std::string& name, const char* counter) {
  const auto result = results.find(name);
  if (result == results.end()) return -1.0;
  if (counter == nullptr) return result->second.milliseconds;
  const auto value = result->second.counters.find(counter);
  return value != result->second.counters.end() ? value->second : -1.0;
}

// One line of the summary: two figures and their ratio, or a dash for a missing one.
void printPair(std::ostream& out, const char* label, double first, double second) {
  char line[160];
  if (first < 0.0 || second < 0.0) {
    std::snprintf(line, sizeof line, "  %-36s %s\n", label, "-");
  } else {
    std::snprintf(line, sizeof line, "  %-36s %8.3f / %8.3f ms   x %.2f\n", label, first, second,
                  second > 0.0 ? first / second : 0.0);
  }
  out << line;
}

}  // namespace

void printFirstFrameAllocations(std::ostream& out) {
  out << "Heap allocations in each of the first " << firstFramesShown << " frames:";
  for (int frame = 0; frame < firstFramesShown; ++frame) {
    const AllocationSpan span;
    onDisplay();
    out << " " << span.allocations();
  }
  glFinish();
  out << "\n" << std::endl;
}

void registerFrameBenchmarks(GpuTimer& gpuTimer, bool msaaUsable) {
  timer = &gpuTimer;
  msaaWorks = msaaUsable;
  for (const MsaaSetting& msaa : msaaSettings) {
    registerTimed(offscreenName(msaa), [&msaa](benchmark::State& state) {
      benchmarkOffscreenPass(state, msaa.enabled);
    });
  }
  for (const WindowSize& size : windowSizes) {
    registerTimed(windowPassName(size),
                  [&size](benchmark::State& state) { benchmarkWindowPass(state, size); });
    for (const MsaaSetting& msaa : msaaSettings) {
      registerTimed(frameName(size, msaa), [&size, &msaa](benchmark::State& state) {
        benchmarkFrame(state, size, msaa.enabled);
      });
    }
  }
}

void registerSampleCountBenchmarks(const std::vector<GrantedCount>& counts) {
  for (const GrantedCount& count : counts) {
    registerTimed(sampleCountBenchmarkName(count.samples),
                  [count](benchmark::State& state) { benchmarkOffscreenPassAt(state, count); });
  }
}

std::string offscreenOffBenchmarkName() { return offscreenName(msaaSettings[1]); }

void printFrameSummary(const RunResults& results, std::ostream& out) {
  const std::string offscreenOn = offscreenName(msaaSettings[0]);
  const std::string offscreenOff = offscreenName(msaaSettings[1]);
  out << "\nMSAA on / off, time per call and the ratio on/off:\n";
  printPair(out, "off-screen pass 256x256, issue", figure(results, offscreenOn, issueCounter),
            figure(results, offscreenOff, issueCounter));
  printPair(out, "off-screen pass 256x256, complete", figure(results, offscreenOn, nullptr),
            figure(results, offscreenOff, nullptr));
  printPair(out, "off-screen pass 256x256, GPU", figure(results, offscreenOn, gpuCounter),
            figure(results, offscreenOff, gpuCounter));
  for (const WindowSize& size : windowSizes) {
    const std::string label = std::string("whole frame ") + size.label + ", complete";
    printPair(out, label.c_str(), figure(results, frameName(size, msaaSettings[0]), nullptr),
              figure(results, frameName(size, msaaSettings[1]), nullptr));
  }
  out << "Window pass (the cube and the texts; MSAA plays no part in it), large / small:\n";
  printPair(out, "window pass 1920x1080 / 800x600",
            figure(results, windowPassName(windowSizes[1]), nullptr),
            figure(results, windowPassName(windowSizes[0]), nullptr));
  out << "Heap allocations in the program's frame functions in steady state: " << countedAllocations
      << "\n";
  out.flush();
}

std::uint64_t steadyStateAllocations() { return countedAllocations; }

}  // namespace bench
