// The screenshot against the frame it was taken of: a frame drawn into the test window's
// back buffer, written by the program's own read-back, decoded by another PNG library
// and held against the back buffer read back once more.
#include "desktop/screenshot.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixed/renderer.h"
#include "frame/app_state.h"
#include "support/gl_state_guard.h"
#include "support/gl_window.h"
#include "support/image.h"
#include "support/test_output.h"

namespace {

using test_support::Image;

TEST(ScreenshotTest, TheFileHoldsTheFrameAsTheBackBufferHasIt) {
  const test_support::GlStateGuard guard;
  const AppState saved = appState;
  appState.windowWidth = test_support::glWindowWidth;
  appState.windowHeight = test_support::glWindowHeight;
  if (appState.fboSupported) renderToTexture(fixedFunctionRenderer, appState, modelTurnAt(3.0f));
  drawWindowPass(fixedFunctionRenderer);

  const std::string path = test_support::testOutputPath("screenshot-of-the-frame.png");
  ASSERT_EQ(writeWindowImage(path), "");
  glReadBuffer(GL_BACK);
  const Image frame = test_support::readFramebufferPixels(0, 0, test_support::glWindowWidth,
                                                          test_support::glWindowHeight);
  appState = saved;

  const std::optional<Image> file = test_support::loadPng(path);
  ASSERT_TRUE(file.has_value()) << path;
  ASSERT_EQ(file->width, frame.width);
  ASSERT_EQ(file->height, frame.height);
  int differing = 0;
  int lit = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const test_support::Rgba& want = frame.at(x, y);
      const test_support::Rgba& got = file->at(x, y);
      if (want.r != got.r || want.g != got.g || want.b != got.b) ++differing;
      if (want.r + want.g + want.b > 0) ++lit;
      // The window's alpha is not kept: the picture is opaque.
      EXPECT_EQ(got.a, 255) << x << ", " << y;
      if (got.a != 255) return;
    }
  }
  test_support::SavedOnFailure framePicture(frame, "screenshot-frame-read-back");
  EXPECT_EQ(differing, 0) << "file " << path << ", frame " << framePicture.path();
  // Not a blank frame compared with a blank file: the cube fills much of the window.
  EXPECT_GT(lit, frame.width * frame.height / 5) << framePicture.path();
}

}  // namespace
