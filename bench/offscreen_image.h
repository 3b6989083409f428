// The program's off-screen image, read back from its render texture.
#pragma once

#include <cstdint>
#include <vector>

#include "fixed/renderer.h"

namespace bench {

// Rows bottom first, as GL returns them; three bytes per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  const std::uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

// Runs the program's off-screen pass for the turn with MSAA on or off, then reads level 0
// of the render texture. Leaves appState.msaaEnabled as it found it.
RgbImage renderOffscreenImage(const ModelTurn& turn, bool msaaEnabled);

}  // namespace bench
