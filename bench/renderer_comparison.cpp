// Each frame is the program's own without the swap: the off-screen pass, then the cube and
// the texts. CPU time is the time to issue it (what the frame costs the program's thread),
// GPU time the driver's timer query around it, and complete time runs up to glFinish's
// return. On llvmpipe the "GPU" is the CPU's other cores, so the three overlap.
#include "renderer_comparison.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core_window.h"
#include "desktop/startup.h"
#include "fixed/renderer.h"
#include "frame/app_state.h"
#include "gl/driver_caps.h"
#include "gpu_timer.h"
#include "lab/aa_modes.h"
#include "lab/lab.h"
#include "lab/lab_controls.h"
#include "lab/pass_timer.h"
#include "program_window.h"
#include "shader/renderer.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// One fixed moment of the animation, so both renderers and every lab mode draw the same pose and
// their times can be compared.
constexpr float turnSeconds = 3.0f;
// Untimed frames drawn ahead of each measurement, so that work done only on first use stays out of
// the averages.
constexpr int warmUpFrames = 8;

struct Size {
  int width, height;
};
constexpr Size sizes[] = {{800, 600}, {1920, 1080}};

// Averages per frame in milliseconds. A negative gpuMs means there was no timer query, and the
// rows then print n/a.
struct Times {
  double cpuMs = 0, gpuMs = -1, completeMs = 0;
};

// Averages over the given number of frames, which must be above zero because it is the divisor.
// The frame's context has to be current, and the timer's query must have been created in that same
// context.
template <typename Frame>
Times measure(Frame frame, GpuTimer& timer, int frames) {
  for (int i = 0; i < warmUpFrames; ++i) frame();
  // Drains the warm-up commands; otherwise the first measured frame's glFinish would also wait for
  // them.
  glFinish();
  double cpu = 0, gpu = 0, complete = 0;
  for (int i = 0; i < frames; ++i) {
    if (timer.available()) timer.begin();
    const Clock::time_point start = Clock::now();
    frame();
    const Clock::time_point issued = Clock::now();
    // The span closes before glFinish, so the query covers only the frame's own commands. The
    // issued time is taken earlier still, which keeps ending the query out of the CPU time.
    if (timer.available()) timer.end();
    glFinish();
    const Clock::time_point done = Clock::now();
    cpu += std::chrono::duration<double, std::milli>(issued - start).count();
    complete += std::chrono::duration<double, std::milli>(done - start).count();
    // Reading the query can block, so it comes after the last clock reading and adds to neither
    // the CPU nor the complete time.
    if (timer.available()) gpu += timer.elapsedSeconds() * 1000.0;
    // The toolkit may switch the current window while it delivers events.
    const int window = glutGetWindow();
    glutMainLoopEvent();
    glutSetWindow(window);
  }
  Times times;
  times.cpuMs = cpu / frames;
  times.completeMs = complete / frames;
  if (timer.available()) times.gpuMs = gpu / frames;
  return times;
}

// Mode and pass share one 28-column label, and the figures line up under the heading printed by
// printLabModes.
void printLabRow(std::ostream& out, const char* mode, const char* what, const Times& times) {
  char line[128];
  char gpu[16] = "n/a";
  if (times.gpuMs >= 0) std::snprintf(gpu, sizeof gpu, "%8.3f", times.gpuMs);
  char label[64];
  std::snprintf(label, sizeof label, "%s %s", mode, what);
  std::snprintf(line, sizeof line, "%-28s %8.3f %8s %11.3f\n", label, times.cpuMs, gpu,
                times.completeMs);
  out << line;
}

void printRow(std::ostream& out, const char* renderer, const Size& size, const Times& times) {
  char line[128];
  char gpu[16] = "n/a";
  if (times.gpuMs >= 0) std::snprintf(gpu, sizeof gpu, "%8.3f", times.gpuMs);
  std::snprintf(line, sizeof line, "%-16s %4dx%-4d %8.3f %8s %11.3f\n", renderer, size.width,
                size.height, times.cpuMs, gpu, times.completeMs);
  out << line;
}

// What a mode's complete pass may cost beside another's: taa one sample a pixel and a
// screen pass more than off, a wider resolve filter's pass of the samples beside the blit.
struct CostTarget {
  int mode;
  int base;
  double mostTimes;
};

constexpr CostTarget costTargets[] = {
    {aaTaa, aaOff, 1.6},
    {aaMsaaTent, aaMsaa, 2.0},
    {aaMsaaGaussian, aaMsaa, 2.0},
    {aaMsaaBlackmanHarris, aaMsaa, 2.0},
};

// Each target's two modes timed in turn, round after round, so that the shared machine's
// load falls on both alike; the median round of each.
template <typename Pass>
void printCostTargets(std::ostream& out, GpuTimer& timer, const Pass& pass, int frames) {
  constexpr int rounds = 5;
  out << "complete passes against their cost targets (the median of " << rounds
      << " interleaved rounds):\n";
  for (const CostTarget& target : costTargets) {
    if (!labState.available[target.mode] || !labState.available[target.base]) continue;
    double mode[rounds];
    double base[rounds];
    for (int round = 0; round < rounds; ++round) {
      setLabModeA(target.base);
      base[round] = measure(pass, timer, frames).completeMs;
      setLabModeA(target.mode);
      mode[round] = measure(pass, timer, frames).completeMs;
    }
    std::sort(mode, mode + rounds);
    std::sort(base, base + rounds);
    const double ratio = mode[rounds / 2] / base[rounds / 2];
    char line[160];
    std::snprintf(line, sizeof line, "%-22s %8.3f ms, %s %8.3f ms: %.2f x (at most %.1f x: %s)\n",
                  aaModes[target.mode].name, mode[rounds / 2], aaModes[target.base].name,
                  base[rounds / 2], ratio, target.mostTimes,
                  ratio <= target.mostTimes ? "holds" : "missed");
    out << line;
  }
}

// The lab's modes in the core window at its current size: each mode's off-screen pass alone
// and its whole frame, then compare frames beside their two modes' single frames. The
// lab's own timer queries are off: GL_TIME_ELAPSED spans do not nest in the benchmark's.
void printLabModes(std::ostream& out, GpuTimer& timer, const ModelTurn& turn, int frames) {
  DriverCaps caps;
  caps.collectIndexed();
  createLab(desktopAaDriver(caps));
  usePassTimer(false);
  labState.shown = true;
  labState.loupe = false;
  const auto pass = [&turn] { renderLabOffscreen(turn); };
  const auto frame = [&turn] {
    renderLabOffscreen(turn);
    drawLabCube();
    drawLabOverlays();
  };
  out << "\nThe lab's modes on the shader renderer at " << appState.windowWidth << "x"
      << appState.windowHeight << " (" << frames << " frames; the pass into the 256 x 256\n"
      << "texture alone, then the whole frame without the swap):\n"
      << "mode                          CPU ms   GPU ms complete ms\n";
  Times single[aaModeCount];
  for (int mode = 0; mode < aaModeCount; ++mode) {
    if (!labState.available[mode]) {
      out << aaModes[mode].name << ": unavailable, " << labState.unavailableReason[mode] << "\n";
      continue;
    }
    setLabModeA(mode);
    labState.compare = false;
    const Times passTimes = measure(pass, timer, frames);
    single[mode] = measure(frame, timer, frames);
    printLabRow(out, aaModes[mode].name, "pass", passTimes);
    printLabRow(out, aaModes[mode].name, "frame", single[mode]);
  }
  printCostTargets(out, timer, pass, frames);
  const int pairs[][2] = {{aaSsaa4, aaMsaa}, {aaMsaa, aaOff}, {aaFxaa, aaOff}};
  out << "compare frames beside their two single-mode frames together:\n";
  for (const auto& pair : pairs) {
    if (!labState.available[pair[0]] || !labState.available[pair[1]]) continue;
    setLabMode(labHalfA, pair[0]);
    setLabMode(labHalfB, pair[1]);
    labState.compare = true;
    char name[48];
    std::snprintf(name, sizeof name, "%s | %s", aaModes[pair[0]].name, aaModes[pair[1]].name);
    printLabRow(out, name, "compare", measure(frame, timer, frames));
    Times sum;
    sum.cpuMs = single[pair[0]].cpuMs + single[pair[1]].cpuMs;
    sum.gpuMs = single[pair[0]].gpuMs < 0 ? -1 : single[pair[0]].gpuMs + single[pair[1]].gpuMs;
    sum.completeMs = single[pair[0]].completeMs + single[pair[1]].completeMs;
    printLabRow(out, name, "singles", sum);
  }
  labState.compare = false;
  setLabModeA(appState.msaaAvailable ? aaMsaa : aaOff);
  releaseLab();
}

}  // namespace

void printRendererComparison(std::ostream& out, int frames) {
  const ModelTurn turn = modelTurnAt(turnSeconds);
  const bool msaa = appState.msaaAvailable;
  {
    const CoreWindow core;
    if (!core.built()) out << "The shader renderer does not build here:\n" << core.buildOutput();

    out << "\nThe two renderers, per frame without the swap (" << frames << " frames, MSAA "
        << (msaa ? "on" : "off") << "):\n"
        << "renderer         size       CPU ms   GPU ms complete ms\n";
    DriverCaps coreCaps;
    coreCaps.collectIndexed();
    GpuTimer coreTimer(coreCaps);
    core.useProgramWindow();
    DriverCaps fixedCaps;
    fixedCaps.collect();
    GpuTimer fixedTimer(fixedCaps);
    for (const Size& size : sizes) {
      core.useProgramWindow();
      if (resizeProgramWindow(size.width, size.height)) {
        printRow(out, "fixed-function", size,
                 measure(
                     [&turn] {
                       renderToTexture(fixedFunctionRenderer, appState, turn);
                       drawWindowPass(fixedFunctionRenderer);
                     },
                     fixedTimer, frames));
      }
      if (!core.built()) continue;
      core.use();
      if (core.resize(size.width, size.height)) {
        printRow(out, "shaders (core)", size,
                 measure(
                     [&turn, &core] {
                       renderToTexture(shaderRenderer, core.targets(), turn);
                       drawWindowPass(shaderRenderer);
                     },
                     coreTimer, frames));
      }
    }
    core.use();
    if (core.built() && core.resize(sizes[0].width, sizes[0].height)) {
      printLabModes(out, coreTimer, turn, frames);
    }
  }
  resizeProgramWindow(800, 600);
}

}  // namespace bench
