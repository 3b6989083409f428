// CPU time is the time to issue the frame, as in the renderers' comparison: the panel's
// cost is on the program's thread. The frames alternate, so that a drift of the machine's
// speed falls on both alike.
#include "panel_cost.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>

#include "allocation_counter.h"
#include "core_window.h"
#include "desktop/panel.h"
#include "frame/app_state.h"
#include "frame/model_turn.h"
#include "gl/driver_caps.h"
#include "lab/aa_modes.h"
#include "lab/lab.h"
#include "lab/pass_timer.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double panelBudgetMs = 0.3;

// The frame's CPU time, and the panel's own share of it into `panelMs`.
double frameMs(const ModelTurn& turn, bool panel, double* panelMs = nullptr) {
  const Clock::time_point start = Clock::now();
  renderLabOffscreen(turn);
  drawLabCube();
  drawLabOverlays();
  const Clock::time_point scene = Clock::now();
  if (panel) drawPanel();
  const Clock::time_point issued = Clock::now();
  if (panelMs != nullptr)
    *panelMs += std::chrono::duration<double, std::milli>(issued - scene).count();
  glFinish();
  const int window = glutGetWindow();
  glutMainLoopEvent();
  glutSetWindow(window);
  return std::chrono::duration<double, std::milli>(issued - start).count();
}

}  // namespace

std::uint64_t printPanelCost(std::ostream& out, int frames) {
  const CoreWindow core;
  if (!core.built() || !core.resize(800, 600)) {
    out << "\nThe panel's cost: no shader renderer at 800x600 here.\n";
    return 0;
  }
  DriverCaps caps;
  caps.collectIndexed();
  createLab(desktopAaDriver(caps));
  usePassTimer(false);
  labState.shown = true;
  if (!createPanel(true)) {
    out << "\nThe panel's cost: this build has no panel.\n";
    releaseLab();
    return 0;
  }
  const ModelTurn turn = modelTurnAt(3.0f);
  // A second of shown frames first: the panel's buffers have grown to what it draws.
  const Clock::time_point warmUpEnd = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < warmUpEnd) frameMs(turn, true);
  double hidden = 0, shown = 0, own = 0;
  std::uint64_t allocations = 0;
  for (int i = 0; i < frames; ++i) {
    hidden += frameMs(turn, false);
    const AllocationSpan span;
    shown += frameMs(turn, true, &own);
    allocations += span.allocations();
  }
  hidden /= frames;
  shown /= frames;
  own /= frames;
  char line[256];
  std::snprintf(line, sizeof line,
                "\nThe lab's panel at 800x600, %d frames each way, CPU ms a frame: hidden %.3f, "
                "shown %.3f (%+.3f);\nthe panel's own calls %.3f ms (%s %.1f ms), %llu heap "
                "allocations in its frames after a second\n",
                frames, hidden, shown, shown - hidden, own,
                own <= panelBudgetMs ? "within" : "OVER", panelBudgetMs,
                static_cast<unsigned long long>(allocations));
  out << line << std::flush;
  releasePanel();
  releaseLab();
  return allocations;
}

}  // namespace bench
