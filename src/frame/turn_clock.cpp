// The model's turn, paused, stepped and resumed.
#include "frame/turn_clock.h"

#include <cstdio>
#include <iostream>

#include "frame/app_state.h"

namespace {

void printTurn(const char* what) {
  char line[64];
  std::snprintf(line, sizeof line, "Turn %s %.3f s", what, appState.turnHeldSeconds);
  std::cout << line << std::endl;
}

}  // namespace

double turnSeconds() {
  AppState& state = appState;
  if (state.turnPaused) return state.turnHeldSeconds;
  return state.animationStopwatch.elapsedSeconds() - state.turnLagSeconds;
}

void toggleTurnPause() {
  AppState& state = appState;
  if (state.turnPaused) {
    // From here on the stopwatch runs ahead of the turn by what it ran while paused.
    state.turnLagSeconds = state.animationStopwatch.elapsedSeconds() - state.turnHeldSeconds;
    state.turnPaused = false;
    printTurn("resumed at");
  } else {
    state.turnHeldSeconds = turnSeconds();
    state.turnPaused = true;
    printTurn("paused at");
  }
}

void stepTurn() {
  AppState& state = appState;
  if (!state.turnPaused) return;
  state.turnHeldSeconds += turnStepSeconds;
  printTurn("stepped to");
}
