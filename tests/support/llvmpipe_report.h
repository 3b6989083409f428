// The start-up report the real program prints on llvmpipe, which grants the four samples
// asked for by default. Shared by the end-to-end tests on Linux and under Wine.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// The report, with a line for the window system's swap-control extension after the
// framebuffer-object one where the program finds it (the Windows program does).
inline std::vector<std::string> llvmpipeReport(const char* swapControlLine = nullptr) {
  std::vector<std::string> lines = {
      "Video card supports GL_ARB_framebuffer_object.",
      "",
      "===== FBO STATUS =====",
      "Max Number of Color Buffer Attachment Points: 8",
      "Max Number of Samples for MSAA: 4",
      "Color Attachment 0: GL_RENDERBUFFER, 256x256, GL_RGB8, MSAA(4)",
      "Depth Attachment: GL_RENDERBUFFER, 256x256, GL_DEPTH_COMPONENT, MSAA(4)",
      "",
      "Framebuffer complete.",
  };
  if (swapControlLine != nullptr) lines.insert(lines.begin() + 1, swapControlLine);
  return lines;
}

}  // namespace test_support
