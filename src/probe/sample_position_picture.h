// The sample positions as a picture: one pixel square per sample count, enlarged, with
// a dot where the driver reports each sample, a frame where drawing found it, and the
// count written underneath.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

#include "probe/multisample_probe.h"

// Where things are in the picture, in its pixels with the origin at the top left (as an
// image viewer counts): square n (in the order of the probe's positions) has its top
// left corner at squareLeft(n), squareTop(n) and spans squareSize pixels each way;
// a sample at (x, y) of the pixel has its dot (or frame) centred at
// (squareLeft + x * squareSize, squareTop + (1 - y) * squareSize).
struct SamplePictureLayout {
  static constexpr int squareSize = 160;
  static constexpr int margin = 24;
  static constexpr int labelHeight = 24;
  static constexpr int squaresPerRow = 4;
  static constexpr int dotSize = 10;  // a square dot of this side: a reported position
  // A measured position: a square frame of this side and thickness around the spot, clear
  // of a dot on the same spot.
  static constexpr int ringSize = 20;
  static constexpr int ringThickness = 2;
  static int columns(int squares);
  static int rows(int squares);
  static int width(int squares);
  static int height(int squares);
  static int squareLeft(int index);
  static int squareTop(int index);
};

// Dot and frame colours, 8-bit RGB, for finding them again.
inline constexpr unsigned char sampleDotColour[3] = {255, 140, 0};
inline constexpr unsigned char measuredRingColour[3] = {0, 200, 255};

// Draws the picture with the program's own GL into a framebuffer object of its own, reads
// it back and writes it as a PNG. Needs framebuffer objects and at least one count with
// positions. Empty on success, else what went wrong. Leaves framebuffer 0 bound and the
// GL state as it found it.
std::string writeSamplePositionPicture(const std::vector<SamplePositions>& positions,
                                       const std::string& path);
