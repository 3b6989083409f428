// The texts shown over the scene, formatted into the caller's buffer (nothing is
// allocated); every front end shows the same words.
#pragma once

#include <cstddef>

void formatMsaaLine(char* text, std::size_t size, int samples, bool enabled);
void formatRenderTimeLine(char* text, std::size_t size, float milliseconds);
void formatFrameRate(char* text, std::size_t size, int frames, double seconds);

inline constexpr const char* keyHint = "Press SPACE to toggle MSAA.";

// Counts one frame for the frame-rate text in AppState and reformats the text once a
// second or more has passed since it last was; returns whether it did.
bool countFrameForRate();
