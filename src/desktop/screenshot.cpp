// Counting frames down to the one asked for, then reading the window back and writing it.
#include "desktop/screenshot.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "frame/app_state.h"
#include "output/png_file.h"
#include "timing/stopwatch.h"

namespace {

std::string screenshotPath;
int framesLeft = 0;  // 0: none asked for
int secondsWanted = 0;
bool firstFrameDrawn = false;
Stopwatch sinceFirstFrame;

}  // namespace

void requestScreenshot(const std::string& path, int frames, int seconds) {
  screenshotPath = path;
  framesLeft = frames;
  secondsWanted = seconds;
}

void takeScreenshotIfDue() {
  if (framesLeft == 0) return;
  // From the first frame's end, where its frame-rate count began.
  if (!firstFrameDrawn) {
    firstFrameDrawn = true;
    sinceFirstFrame.start();
  }
  if (framesLeft > 1) {
    --framesLeft;
    return;
  }
  if (sinceFirstFrame.elapsedSeconds() < secondsWanted) return;
  const std::string problem = writeWindowImage(screenshotPath);
  if (!problem.empty()) {
    std::cerr << "msaa-cube: --screenshot: " << problem << std::endl;
    std::exit(1);
  }
  std::exit(0);
}

std::string writeWindowImage(const std::string& path) {
  const int width = appState.windowWidth;
  const int height = appState.windowHeight;
  if (width <= 0 || height <= 0) return "the window has no area to take a picture of";
  // RGB: the window's alpha holds whatever the clear left, which a viewer would show as
  // transparency.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  // Saved and put back by hand: a core profile has no attribute stack.
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  return writePngFile(path, width, height, 3, pixels.data());
}
