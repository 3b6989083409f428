// The one PNG writer of the program, the benchmark and the tests: Debian's header-only stb
// writer, which needs no library of its own on either build.
#include "output/png_file.h"

#include "output/whole_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

void appendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes->insert(bytes->end(), first, first + size);
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, int channels,
                                    const std::uint8_t* pixels) {
  std::vector<std::uint8_t> bytes;
  stbi_flip_vertically_on_write(1);
  if (stbi_write_png_to_func(appendBytes, &bytes, width, height, channels, pixels,
                             width * channels) == 0) {
    bytes.clear();
  }
  return bytes;
}

std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels) {
  const std::vector<std::uint8_t> bytes = encodePng(width, height, channels, pixels);
  if (bytes.empty()) return "cannot encode the picture of " + path;
  return writeWholeFile(path, std::string(bytes.begin(), bytes.end()));
}
