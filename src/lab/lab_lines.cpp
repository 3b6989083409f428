// The first two lines of the overlay in the lab's window.
#include "lab/lab_lines.h"

#include "frame/app_state.h"
#include "lab/aa_modes.h"

bool labMsaaOn() { return labState.mode[labHalfA] == aaMsaa && appState.msaaAvailable; }

void formatLabInfoLines(InfoOverlayText& text) {
  const AppState& state = appState;
  const LabState& lab = labState;
  // The lab keeps its own state: the plain program's MSAA switch says nothing of it.
  if (lab.shown) {
    formatLabSummaryLine(text.msaa, sizeof text.msaa, shownMsaaSamples(state));
  } else {
    formatMsaaLine(text.msaa, sizeof text.msaa, shownMsaaSamples(state), labMsaaOn());
  }
  if (lab.shown && lab.compare) {
    formatBothHalvesTimeLine(text.renderTime, sizeof text.renderTime, state.renderToTextureMs);
  } else {
    formatRenderTimeLine(text.renderTime, sizeof text.renderTime, state.renderToTextureMs);
  }
}
