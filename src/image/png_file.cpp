// The one PNG writer of the program, the benchmark and the tests: Debian's header-only stb
// writer, which needs no library of its own on either build.
#include "image/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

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

std::filesystem::path partialPathFor(const std::filesystem::path& path) {
  std::random_device random;
  return path.parent_path() /
         ("." + path.filename().string() + ".partial-" + std::to_string(random()));
}

}  // namespace

std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path partial = partialPathFor(target);

  std::FILE* stream = std::fopen(partial.string().c_str(), "wb");
  if (stream == nullptr) return "cannot create a file beside " + path + ": " + std::strerror(errno);

  FileSink sink{stream};
  errno = 0;
  stbi_flip_vertically_on_write(1);
  const int encoded =
      stbi_write_png_to_func(writeToFile, &sink, width, height, channels, pixels, width * channels);
  const bool flushed = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(stream) == 0;

  std::error_code error;
  if (encoded == 0 || sink.failed || !flushed || !closed) {
    fs::remove(partial, error);
    if (encoded == 0) return "cannot encode the picture of " + path;
    return "cannot write " + path + ": " + std::strerror(writeError != 0 ? writeError : EIO);
  }
  fs::rename(partial, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    return "cannot write " + path + ": " + error.message();
  }
  return "";
}
