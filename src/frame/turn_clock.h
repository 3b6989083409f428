// The clock of the model's turn: the animation stopwatch, held still while paused (the
// lab's P key) and moved on one frame at a time there ('.'), so that the loupe can stay on
// one piece of the outline.
#pragma once

// One frame of the turn, at 60 frames a second.
inline constexpr double turnStepSeconds = 1.0 / 60.0;

// The seconds the turn has reached: the animation stopwatch's, less the time spent paused,
// plus the steps taken meanwhile.
double turnSeconds();

// Holds the turn where it is, or lets it run on from there; prints "Turn paused at
// 3.217 s" or "Turn resumed at 3.217 s".
void toggleTurnPause();

// While paused, one frame on; prints "Turn stepped to 3.234 s". Nothing while it runs.
void stepTurn();
