// What the lab's compare view and loupe look like in a window's picture, for the tests of
// the program on Linux and under Wine.
#pragma once

#include "support/image.h"

namespace test_support {

inline bool isWhite(const Rgba& pixel) {
  return pixel.r >= 250 && pixel.g >= 250 && pixel.b >= 250;
}

inline bool isBlack(const Rgba& pixel) { return pixel.r <= 5 && pixel.g <= 5 && pixel.b <= 5; }

// The compare view's divider: the two middle columns white from top to bottom.
inline bool showsDivider(const Image& image) {
  for (int y = 0; y < image.height; ++y) {
    if (!isWhite(image.at(image.width / 2 - 1, y)) || !isWhite(image.at(image.width / 2, y))) {
      return false;
    }
  }
  return true;
}

// The loupe's inset in the part of the window that ends at column `right`: 256 px square,
// 8 px from that edge and 24 from the bottom, in a frame that shows on white and on black
// (outwards: 1 px black, 2 px white, 1 px black), showing something of the golden teapot
// (its region starts on the teapot's outline).
inline bool showsLoupeInset(const Image& image, int right) {
  constexpr int size = 256;
  const int left = right - 8 - size;
  constexpr int bottom = 24;
  constexpr bool ringIsWhite[] = {false, true, true, false};
  for (int ring = 0; ring < 4; ++ring) {
    const auto expected = ringIsWhite[ring] ? isWhite : isBlack;
    for (int d = 0; d < size; ++d) {
      if (!expected(image.at(left - 1 - ring, bottom + d)) ||
          !expected(image.at(left + d, bottom - 1 - ring))) {
        return false;
      }
    }
  }
  int golden = 0;
  for (int y = bottom; y < bottom + size; ++y) {
    for (int x = left; x < left + size; ++x) {
      const Rgba& p = image.at(x, y);
      golden += p.r >= 60 && p.g * 100 >= p.r * 60 && p.g * 100 <= p.r * 95 && p.b * 100 <= p.r * 50;
    }
  }
  return golden > 0;
}

}  // namespace test_support
