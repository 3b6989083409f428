// Pixels read back from GL, and PNG files of them for a person to look at when a
// pixel test fails.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// Rows bottom first, as GL returns them.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a rectangle of the current read framebuffer.
Image readFramebufferPixels(int x, int y, int width, int height);

// Reads level 0 of a 2-D texture. Leaves GL_TEXTURE_2D bound to 0.
Image readTextureImage(GLuint texture);

// Reads a PNG file (any of its colour types) into an image, rows bottom first like the
// others; empty when the file is missing or not a whole PNG.
std::optional<Image> loadPng(const std::string& path);

// Writes the image as a PNG (top row first) into the test output folder and returns
// its path, for the failure message.
std::string saveImage(const Image& image, const std::string& name);

// Writes the image the first time a failure message asks for its path, so passing
// tests leave no files.
class SavedOnFailure {
 public:
  SavedOnFailure(const Image& image, std::string name) : image(image), name(std::move(name)) {}
  const std::string& path() {
    if (savedPath.empty()) savedPath = saveImage(image, name);
    return savedPath;
  }

 private:
  const Image& image;
  std::string name;
  std::string savedPath;
};

}  // namespace test_support
