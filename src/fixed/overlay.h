// The text drawn over the scene: the MSAA state, the off-screen pass time and a key
// hint at the left, the frame rate at the top right.
#pragma once

#include "frame/overlay_text.h"

// Draws a string of bitmap text at a window position (origin bottom left) in the given
// RGBA colour, unlit and untextured. Restores lighting and the current colour, and
// leaves 2-D texturing enabled.
void drawText2D(const char* text, int x, int y, const float* color, void* font);

// The three white lines at the left edge.
void drawInfoOverlay();

// Counts frames and draws the rate in yellow at the top right, refreshed about once a
// second. Formats nothing in between.
void drawFpsOverlay();
