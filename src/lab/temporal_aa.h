// taa's parameters, which a panel may set between frames, its jitter sequence, and its
// history's reset.
#pragma once

struct TemporalParameters {
  // Halton (2, 3) phases the jitter cycles through: 8 or 16.
  int phases = 16;
  // The share of each new frame in the history.
  float blend = 1.0f / 16.0f;
};

const TemporalParameters& temporalParameters();
// 8 or 16; any other count is held to the nearer of them.
void setTemporalPhases(int phases);
// Held to [1/64, 1].
void setTemporalBlend(float share);

// The sample's offset from the pixel's centre at `phase` (counted from 0), in pixels
// (-0.5 to 0.5): the Halton sequences of bases 2 and 3 from their second term on.
void temporalJitter(int phase, float& x, float& y);

// The next frame starts a new history: a mode chosen, the lab's colour space or the
// window's size changed, or the subject jumped.
void resetTemporalHistory();
