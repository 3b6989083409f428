// fxaa's parameters, which a panel may set between frames.
#pragma once

struct FxaaParameters {
  // A pixel is an edge where the luma around it spans at least this much, and at least
  // this share of the brightest luma there.
  float leastContrast = 0.0312f;
  float leastRelativeContrast = 0.125f;
  // How far a lone pixel, brighter or darker than all around it, is blended toward them:
  // 0 not at all.
  float loneBlend = 0.75f;
};

const FxaaParameters& fxaaParameters();
// Each held to [0, 1].
void setFxaaThresholds(float leastContrast, float leastRelativeContrast);
void setFxaaLoneBlend(float share);
