// Reading pixels and textures back from GL, and writing them as PNG files.
#include "support/image.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace test_support {

Image readFramebufferPixels(int x, int y, int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  return image;
}

Image readTextureImage(GLuint texture) {
  Image image;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return image;
}

std::optional<Image> loadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  png.format = PNG_FORMAT_RGBA;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  // A negative row stride makes libpng store the top row last: GL's way up.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), stride, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

std::string saveImage(const Image& image, const std::string& name) {
  const std::filesystem::path folder = MSAA_CUBE_TEST_OUTPUT_DIR;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string path = (folder / (name + ".png")).string();

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "(could not write " + path + ")";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return "(could not write " + path + ")";
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = image.height - 1; row >= 0; --row) {
    const Rgba* pixels = &image.at(0, row);
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return path;
}

}  // namespace test_support
