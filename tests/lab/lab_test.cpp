// The lab's compare view and loupe in a GL 3.3 core window of their own: each half of the
// compare view against a single-mode frame, the loupe against the texels it enlarges, and
// the weight of wireframe and points under supersampling against msaa's.
// What each mode's image is worth is measured in mode_measurement_test.cpp.
#include "lab/lab.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/shader_entry_points.h"
#include "lab/aa_modes.h"
#include "lab/lab_controls.h"
#include "lab_window.h"
#include "shader/shader_renderer.h"
#include "shader/text_overlay.h"
#include "support/image.h"

namespace {

using test_support::Image;
using test_support::Rgba;
using test_support::SavedOnFailure;
using LabTest = test_support::LabWindowTest;

// Text rows at the top (the two plain lines and the lab's three) and at the bottom.
constexpr int textRowsAtTop = 5 * 13 + 4;
constexpr int textRowsAtBottom = 16;

// Whether `both`, from column `first` on, shows `single` between the texts: pixel for
// pixel, or off by one step in at most one pixel in a thousand where `roundingAllowed`.
::testing::AssertionResult sameScene(const Image& both, int first, const Image& single,
                                     int skippedColumn, bool roundingAllowed) {
  int differing = 0;
  int largest = 0;
  for (int y = textRowsAtBottom; y < single.height - textRowsAtTop; ++y) {
    for (int x = 0; x < single.width; ++x) {
      if (x == skippedColumn) continue;
      const Rgba& a = both.at(first + x, y);
      const Rgba& b = single.at(x, y);
      const int step = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      differing += step > 0 ? 1 : 0;
      largest = std::max(largest, step);
    }
  }
  const int pixels = single.width * (single.height - textRowsAtTop - textRowsAtBottom);
  if (differing == 0 || (roundingAllowed && largest <= 1 && differing * 1000 <= pixels)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << differing << " pixels differ, by up to " << largest;
}

TEST_F(LabTest, EachHalfOfTheCompareViewIsTheSingleModeFrameOfTheSameTurn) {
  const ModelTurn turn = modelTurnAt(7.5f);
  setLabModeA(aaSsaa4);
  labState.mode[labHalfB] = aaMsaa;
  labState.compare = true;
  const Image both = windowFrame(turn, 800);
  labState.compare = false;
  const Image left = windowFrame(turn, 400);
  setLabModeA(aaMsaa);
  const Image right = windowFrame(turn, 400);

  SavedOnFailure bothSaved(both, "lab-compare-both");
  SavedOnFailure leftSaved(left, "lab-compare-single-ssaa4");
  SavedOnFailure rightSaved(right, "lab-compare-single-msaa");
  // The divider covers the column either side of the middle. The right half's viewport
  // starts 400 pixels in, where llvmpipe's tiles set the cube's texture coordinates up
  // from another origin: a few of them round the other way.
  EXPECT_TRUE(sameScene(both, 0, left, 399, false)) << bothSaved.path() << " " << leftSaved.path();
  EXPECT_TRUE(sameScene(both, 400, right, 0, true)) << bothSaved.path() << " " << rightSaved.path();
}

// How many pixels of the loupe's inset in `frame` differ from the texel they enlarge:
// each texel of the region at (x, y) a zoom x zoom square.
int loupeDiffering(const Image& frame, const Image& texture, int x0, int y0, int zoom) {
  const int left = 800 - loupeInsetSize - 8;
  constexpr int bottom = 24;
  int differing = 0;
  for (int y = 0; y < loupeInsetSize; ++y) {
    for (int x = 0; x < loupeInsetSize; ++x) {
      const Rgba& shown = frame.at(left + x, bottom + y);
      const Rgba& texel = texture.at(x0 + x / zoom, y0 + y / zoom);
      differing += shown.r != texel.r || shown.g != texel.g || shown.b != texel.b ? 1 : 0;
    }
  }
  return differing;
}

struct ZoomCase {
  const char* name;
  int startX, startY;  // the region at the default zoom
  int zoom;            // asked for
  int dx, dy;          // moved after
  int shownZoom;       // the asked one, or the default where refused
  int x, y;            // where the region then lies
};

TEST_F(LabTest, TheLoupeShowsEachTexelOfItsRegionAsAZoomSidedSquare) {
  const ZoomCase cases[] = {
      {"where it starts", 112, 176, defaultLoupeZoom, 0, 0, defaultLoupeZoom, 112, 176},
      {"moved", 112, 176, defaultLoupeZoom, -12, 8, defaultLoupeZoom, 100, 184},
      {"held inside the image", 112, 176, defaultLoupeZoom, 1000, -1000, defaultLoupeZoom, 224, 0},
      // Around the start's centre, (128, 192).
      {"x 2", 112, 176, 2, 0, 0, 2, 64, 128},
      {"x 4", 112, 176, 4, 0, 0, 4, 96, 160},
      {"x 16", 112, 176, 16, 0, 0, 16, 120, 184},
      {"x 2 from the bottom right corner", 224, 0, 2, 0, 0, 2, 128, 0},
      {"x 16 moved to the top right corner", 112, 176, 16, 1000, 1000, 16, 240, 240},
      {"x 3 refused", 112, 176, 3, 0, 0, defaultLoupeZoom, 112, 176},
  };
  const ModelTurn turn = modelTurnAt(3.0f);
  setLabModeA(aaOff);
  labState.loupe = true;
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    labState.loupeZoom = defaultLoupeZoom;
    labState.loupeX = c.startX;
    labState.loupeY = c.startY;
    EXPECT_EQ(setLabLoupeZoom(c.zoom), c.zoom == c.shownZoom);
    moveLabLoupe(c.dx, c.dy);
    ASSERT_EQ(labState.loupeZoom, c.shownZoom);
    ASSERT_EQ(labState.loupeX, c.x);
    ASSERT_EQ(labState.loupeY, c.y);
    const Image frame = windowFrame(turn, 800);
    const Image texture = test_support::readTextureImage(labImageTexture(labHalfA));
    SavedOnFailure saved(frame, std::string("lab-loupe-zoom-") + c.name);
    EXPECT_EQ(loupeDiffering(frame, texture, c.x, c.y, c.shownZoom), 0) << saved.path();
  }
}

// How dark an image is on its white background: the sum over pixels and channels of what
// each lacks of white, in steps.
long darkness(const Image& image) {
  long sum = 0;
  for (const Rgba& pixel : image.pixels) sum += 3 * 255 - pixel.r - pixel.g - pixel.b;
  return sum;
}

struct WeightCase {
  const char* name;
  int drawMode;
  int mode;
};

// Lines and points as wide as K pixels of the K x K target come out of the average as heavy
// as msaa's one-pixel ones; drawn one pixel wide there they would weigh about 1 / K of it.
TEST_F(LabTest, SupersampledWireframeAndPointsWeighWhatMsaasDo) {
  const PrimitiveSizeLimits& limits = primitiveSizeLimits();
  ASSERT_GE(limits.widestLine, 4.0f) << "llvmpipe draws wide lines";
  ASSERT_GE(limits.largestPoint, 4.0f);
  const WeightCase cases[] = {
      {"wireframe, ssaa2", 1, aaSsaa2}, {"wireframe, ssaa3", 1, aaSsaa3},
      {"wireframe, ssaa4", 1, aaSsaa4}, {"points, ssaa2", 2, aaSsaa2},
      {"points, ssaa3", 2, aaSsaa3},    {"points, ssaa4", 2, aaSsaa4},
  };
  const ModelTurn turn = modelTurnAt(3.0f);
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    appState.drawMode = c.drawMode;
    const Image msaa = offscreenImage(aaMsaa, turn);
    const Image supersampled = offscreenImage(c.mode, turn);
    appState.drawMode = 0;
    SavedOnFailure saved(supersampled, std::string("lab-weight-") + c.name);
    const double ratio =
        static_cast<double>(darkness(supersampled)) / static_cast<double>(darkness(msaa));
    EXPECT_GT(ratio, 0.9) << saved.path();
    EXPECT_LT(ratio, 1.1) << saved.path();
  }
  setLabModeA(aaMsaa);
}

}  // namespace
