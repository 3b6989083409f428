// Making the edge picture. Its crop is the square where the two images differ most: that is where
// the edge's stair steps are, wherever the model happens to be.
#include "edge_picture.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fixed/renderer.h"
#include "output/png_file.h"
#include "offscreen_image.h"

namespace bench {

namespace {

constexpr float pictureTurnSeconds = 3.0f;
constexpr int cropSize = 48;
constexpr int scale = 8;
constexpr int gap = 8;
constexpr std::uint8_t gapGrey = 64;

struct Crop {
  int x = 0;
  int y = 0;  // bottom row, as in the images
};

// The cropSize square with the largest summed difference between the two images.
Crop findLivelyCrop(const RgbImage& on, const RgbImage& off) {
  const int width = on.width;
  const int height = on.height;
  // Summed-area table of the per-pixel difference, one row and column of zeros in front.
  std::vector<long> table(static_cast<std::size_t>(width + 1) * (height + 1), 0);
  const auto cell = [&](int x, int y) -> long& {
    return table[static_cast<std::size_t>(y) * (width + 1) + x];
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      long difference = 0;
      for (int channel = 0; channel < 3; ++channel) {
        difference += std::abs(on.at(x, y)[channel] - off.at(x, y)[channel]);
      }
      cell(x + 1, y + 1) = difference + cell(x, y + 1) + cell(x + 1, y) - cell(x, y);
    }
  }
  Crop best;
  long bestSum = -1;
  for (int y = 0; y + cropSize <= height; ++y) {
    for (int x = 0; x + cropSize <= width; ++x) {
      const long sum = cell(x + cropSize, y + cropSize) - cell(x, y + cropSize) -
                       cell(x + cropSize, y) + cell(x, y);
      if (sum > bestSum) {
        bestSum = sum;
        best = {x, y};
      }
    }
  }
  return best;
}

// The two crops side by side, enlarged; rows bottom first, as GL and the PNG writer have them.
std::vector<std::uint8_t> composePicture(const RgbImage& on, const RgbImage& off, Crop crop,
                                         int width, int height) {
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 3, gapGrey);
  const RgbImage* halves[] = {&on, &off};
  for (int half = 0; half < 2; ++half) {
    const int left = half * (cropSize * scale + gap);
    for (int row = 0; row < cropSize * scale; ++row) {
      const int sourceY = crop.y + row / scale;
      for (int column = 0; column < cropSize * scale; ++column) {
        const std::uint8_t* source = halves[half]->at(crop.x + column / scale, sourceY);
        std::uint8_t* target =
            &picture[(static_cast<std::size_t>(row) * width + left + column) * 3];
        for (int channel = 0; channel < 3; ++channel) target[channel] = source[channel];
      }
    }
  }
  return picture;
}

}  // namespace

bool writeEdgePicture(const std::string& path, std::ostream& out) {
  const ModelTurn turn = modelTurnAt(pictureTurnSeconds);
  const RgbImage on = renderOffscreenImage(turn, true);
  const RgbImage off = renderOffscreenImage(turn, false);
  const Crop crop = findLivelyCrop(on, off);

  const int width = 2 * cropSize * scale + gap;
  const int height = cropSize * scale;
  const std::string problem =
      writePngFile(path, width, height, 3, composePicture(on, off, crop, width, height).data());
  if (!problem.empty()) {
    out << "Could not write the edge picture: " << problem << "\n";
    return false;
  }
  // Said from the top left, as an image viewer counts.
  out << "Edge picture: " << path << ": pixels (" << crop.x << ", " << on.height - crop.y - cropSize
      << ") to (" << crop.x + cropSize - 1 << ", " << on.height - crop.y - 1
      << ") of the 256 x 256 texture at " << pictureTurnSeconds << " s of the turn, " << scale
      << "x; MSAA on left, off right.\n";
  return true;
}

}  // namespace bench
