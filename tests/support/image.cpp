// Reading pixels and textures back from GL, and PNG files of them written and read.
#include "support/image.h"

#include <cstring>
#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "output/png_file.h"

namespace test_support {

Image readFramebufferPixels(int x, int y, int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  // Rows must follow each other without padding, as Image::at indexes them. With an alignment of 8
  // left set, a 3-pixel row of 12 bytes would take 16 and the read would run past the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  return image;
}

Image readTextureImage(GLuint texture) {
  Image image;
  glBindTexture(GL_TEXTURE_2D, texture);
  // The size has to be known before the read below: glGetTexImage writes the whole level and takes
  // no limit.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return image;
}

std::optional<Image> loadPng(const std::string& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_set_flip_vertically_on_load(1);  // GL's way up
  // The 4 asks for RGBA whatever the file holds, so a 2x2 picture is 16 bytes, just what the copy
  // below takes; `channels` gets the file's own count.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  std::memcpy(image.pixels.data(), pixels, image.pixels.size() * sizeof(Rgba));
  stbi_image_free(pixels);
  return image;
}

std::string saveImage(const Image& image, const std::string& name) {
  const std::filesystem::path folder = MSAA_CUBE_TEST_OUTPUT_DIR;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string path = (folder / (name + ".png")).string();
  const std::string problem =
      writePngFile(path, image.width, image.height, 4,
                   reinterpret_cast<const std::uint8_t*>(image.pixels.data()));
  // Never empty, even on failure, so SavedOnFailure::path() tries the write only once and the
  // failure message shows the problem in place of the path.
  return problem.empty() ? path : "(" + problem + ")";
}

}  // namespace test_support
