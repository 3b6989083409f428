// The one PNG writer of the program, the benchmark and the tests: Debian's header-only stb
// writer, which needs no library of its own on either build.
#include "output/png_file.h"

#include <cstdio>

#include "output/whole_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

struct FileSink {
  std::FILE* stream;
  bool failed = false;
};

void writeToFile(void* context, void* data, int size) {
  auto* sink = static_cast<FileSink*>(context);
  if (sink->failed) return;
  const auto length = static_cast<std::size_t>(size);
  if (std::fwrite(data, 1, length, sink->stream) != length) sink->failed = true;
}

}  // namespace

std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels) {
  return writeWholeFile(path, [&](std::FILE* stream) {
    FileSink sink{stream};
    stbi_flip_vertically_on_write(1);
    const int encoded = stbi_write_png_to_func(writeToFile, &sink, width, height, channels, pixels,
                                               width * channels);
    return encoded == 0 ? "cannot encode the picture of " + path : std::string();
  });
}
