// The panel leaves the lab's image as it found it: once hidden, the frame is the frame of
// a program that never had one, whatever GL state its own drawing set while it was shown.
#include "desktop/panel.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "frame/model_turn.h"
#include "lab/lab_window.h"
#include "lab/pass_timer.h"
#include "support/image.h"

namespace {

using test_support::Image;

class PanelTest : public test_support::LabWindowTest {
 protected:
  // The window's frame through `renderer`, before the swap.
  static Image frameThrough(const FrameRenderer& renderer, const ModelTurn& turn) {
    renderer.renderOffscreen(turn);
    renderer.drawCube();
    renderer.drawOverlays();
    return test_support::readFramebufferPixels(0, 0, appState.windowWidth, appState.windowHeight);
  }

  // Rows away from the texts at the top and the bottom, whose figures (times, frame rate)
  // change from frame to frame.
  static int differingAwayFromTexts(const Image& a, const Image& b) {
    constexpr int textRows = 90;
    int differing = 0;
    for (int y = textRows; y < a.height - textRows; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const test_support::Rgba& p = a.at(x, y);
        const test_support::Rgba& q = b.at(x, y);
        differing += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
      }
    }
    return differing;
  }
};

TEST_F(PanelTest, OnceHiddenItLeavesTheFrameOfAProgramWithoutIt) {
  // Both halves and the loupe, so that the panel's state could reach every pass.
  labState.compare = true;
  labState.loupe = true;
  usePassTimer(false);
  const ModelTurn turn = modelTurnAt(3.0f);
  const FrameRenderer withoutPanel = {nullptr, drawLabCube, drawLabOverlays, renderLabOffscreen};
  const Image before = frameThrough(withoutPanel, turn);

  std::ostringstream quiet;
  std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
  const bool made = createPanel(true);
  if (!made) {
    std::cout.rdbuf(previous);
    GTEST_SKIP() << "this build has no panel";
  }
  Image shown;
  for (int frame = 0; frame < 3; ++frame) shown = frameThrough(panelRenderer, turn);
  togglePanel();
  const Image hidden = frameThrough(panelRenderer, turn);
  releasePanel();
  std::cout.rdbuf(previous);
  // The panel routed the window's input through itself; its context is gone now.
  glutKeyboardFunc(nullptr);
  glutKeyboardUpFunc(nullptr);
  glutSpecialFunc(nullptr);
  glutSpecialUpFunc(nullptr);
  glutMouseFunc(nullptr);
  glutMotionFunc(nullptr);
  glutPassiveMotionFunc(nullptr);
  glutReshapeFunc(nullptr);

  // The panel was there to be hidden: shown, it covers part of the frame.
  EXPECT_GT(differingAwayFromTexts(before, shown), 10000);
  test_support::SavedOnFailure saved(hidden, "panel-hidden");
  EXPECT_EQ(differingAwayFromTexts(before, hidden), 0) << saved.path();
}

}  // namespace
