// The process-wide application state and its start values.
#include "frame/app_state.h"

AppState appState;

void resetAppState() {
  const AppState start;
  Stopwatch animation = appState.animationStopwatch;
  Stopwatch render = appState.renderStopwatch;
  appState = start;
  appState.animationStopwatch = animation;
  appState.renderStopwatch = render;
}
