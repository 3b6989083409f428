// The texts shown over the scene, formatted into the caller's buffer (nothing is
// allocated), and where they go; every front end shows the same words.
#pragma once

#include <array>
#include <cstddef>

void formatMsaaLine(char* text, std::size_t size, int samples, bool enabled);
void formatRenderTimeLine(char* text, std::size_t size, float milliseconds);
// The compare view's pass time, both halves' passes together.
void formatBothHalvesTimeLine(char* text, std::size_t size, float milliseconds);
void formatFrameRate(char* text, std::size_t size, int frames, double seconds);

inline constexpr const char* keyHint = "Press SPACE to toggle MSAA.";

// Counts one frame for the frame-rate text in AppState and reformats the text once a
// second or more has passed since it last was; returns whether it did.
bool countFrameForRate();

// One line of text over the scene: where its baseline starts, in window pixels from the
// bottom left, and its RGBA colour.
struct OverlayLine {
  const char* text;
  int x, y;
  const float* colour;
};

// The two formatted lines of the info overlay.
struct InfoOverlayText {
  char msaa[96];
  char renderTime[64];
};

// The plain program's first two lines: the MSAA line and the pass time. The lab writes
// its own (lab/aa_modes.h).
void formatInfoLines(InfoOverlayText& text);

// The info overlay for a font `lineHeight` pixels high: the two lines of `text` and the
// key hint, white, at the left edge.
std::array<OverlayLine, 3> layOutInfoOverlay(const InfoOverlayText& text, int lineHeight);

// The frame rate, yellow, at the top right for a font of `characterWidth` x `lineHeight`
// cells.
OverlayLine layOutFrameRate(int characterWidth, int lineHeight);
