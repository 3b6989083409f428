// fxaa's parameters as the panel sets them: the thresholds decide which pixels the filter
// takes for edges, and the setters hold each value to its range.
#include "lab/fxaa.h"

#include <gtest/gtest.h>

#include "frame/model_turn.h"
#include "lab/aa_modes.h"
#include "lab_window.h"
#include "support/image.h"

namespace {

using test_support::Image;

int differingPixels(const Image& a, const Image& b) {
  int differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const auto& p = a.pixels[i];
    const auto& q = b.pixels[i];
    differing += p.r != q.r || p.g != q.g || p.b != q.b;
  }
  return differing;
}

class FxaaTest : public test_support::LabWindowTest {
 protected:
  void TearDown() override {
    const FxaaParameters defaults;
    setFxaaThresholds(defaults.leastContrast, defaults.leastRelativeContrast);
    setFxaaLoneBlend(defaults.loneBlend);
    LabWindowTest::TearDown();
  }
};

TEST_F(FxaaTest, TheThresholdsDecideWhichPixelsAreEdges) {
  const ModelTurn turn = modelTurnAt(3.0f);
  const Image off = offscreenImage(aaOff, turn);
  const Image filtered = offscreenImage(aaFxaa, turn);
  const int changed = differingPixels(off, filtered);
  EXPECT_GT(changed, 500);

  // Higher thresholds leave the fainter edges alone.
  setFxaaThresholds(0.2f, 0.5f);
  const int changedAtHigher = differingPixels(off, offscreenImage(aaFxaa, turn));
  EXPECT_GT(changedAtHigher, 0);
  EXPECT_LT(changedAtHigher, changed * 3 / 4);

  // No contrast of the teapot on white reaches the whole range: nothing is an edge, and
  // with no lone pixels' blend the image is off's.
  setFxaaThresholds(1.0f, 1.0f);
  setFxaaLoneBlend(0.0f);
  EXPECT_EQ(differingPixels(off, offscreenImage(aaFxaa, turn)), 0);
}

TEST_F(FxaaTest, EachParameterIsHeldToItsRange) {
  setFxaaThresholds(-1.0f, 2.0f);
  setFxaaLoneBlend(5.0f);
  EXPECT_EQ(fxaaParameters().leastContrast, 0.0f);
  EXPECT_EQ(fxaaParameters().leastRelativeContrast, 1.0f);
  EXPECT_EQ(fxaaParameters().loneBlend, 1.0f);
  setFxaaLoneBlend(-0.5f);
  EXPECT_EQ(fxaaParameters().loneBlend, 0.0f);
}

}  // namespace
