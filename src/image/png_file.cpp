// The one PNG writer of the program, the benchmark and the tests: Debian's header-only stb
// writer, which needs no library of its own on either build.
#include "image/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "platform/file_move.h"

namespace {

namespace fs = std::filesystem;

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

fs::path partialPathFor(const fs::path& path) {
  std::random_device random;
  return path.parent_path() /
         ("." + path.filename().string() + ".partial-" + std::to_string(random()));
}

std::string inQuotes(const fs::path& path) { return "'" + path.string() + "'"; }

struct FileKind {
  fs::file_type type;
  const char* name;
};

constexpr FileKind refusedKinds[] = {
    {fs::file_type::directory, "a folder"},   {fs::file_type::character, "a character device"},
    {fs::file_type::block, "a block device"}, {fs::file_type::fifo, "a FIFO"},
    {fs::file_type::socket, "a socket"},
};

// As many as Linux follows in one path (its ELOOP limit).
constexpr int maxLinksFollowed = 40;

PictureTarget refused(std::string problem) { return {fs::path(), std::move(problem)}; }

}  // namespace

PictureTarget pictureTargetFor(const std::string& path) {
  const fs::path named(path);
  if (!named.has_filename()) return refused(inQuotes(named) + " names no file");

  // Followed by the system: a chain of links, and also the links of /proc and /dev whose
  // text is no path (/dev/stdout on a pipe), end at what an open would reach.
  std::error_code statusError;
  const fs::file_status found = fs::status(named, statusError);
  std::error_code ignored;
  const bool isLink = fs::is_symlink(fs::symlink_status(named, ignored));
  if (fs::is_regular_file(found)) {
    std::error_code error;
    fs::path file = fs::canonical(named, error);
    if (error) return refused(inQuotes(named) + " cannot be followed: " + error.message());
    return {std::move(file), ""};
  }
  if (found.type() == fs::file_type::none) {
    return refused(inQuotes(named) + " cannot be looked at: " + statusError.message());
  }
  if (found.type() != fs::file_type::not_found) {
    const std::string verb = isLink ? " leads to " : " is ";
    for (const FileKind& kind : refusedKinds) {
      if (kind.type == found.type()) return refused(inQuotes(named) + verb + kind.name);
    }
    return refused(inQuotes(named) + verb + "not a regular file");
  }

  // Nothing there yet: the name itself, or the name a dangling link holds. The system has
  // just followed the chain to its end; the bound holds against a loop made meanwhile.
  fs::path file = named;
  for (int hop = 0; hop < maxLinksFollowed && fs::is_symlink(fs::symlink_status(file, ignored));
       ++hop) {
    std::error_code error;
    const fs::path next = fs::read_symlink(file, error);
    if (error) return refused(inQuotes(file) + " cannot be read: " + error.message());
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  const std::string through =
      file == named ? "" : inQuotes(named) + " leads to " + inQuotes(file) + ": ";
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const fs::file_status folderStatus = fs::status(folder, ignored);
  if (!fs::exists(folderStatus)) {
    return refused(through + "the folder " + inQuotes(folder) + " does not exist");
  }
  if (!fs::is_directory(folderStatus)) {
    return refused(through + inQuotes(folder) + " is not a folder");
  }
  return {std::move(file), ""};
}

std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels) {
  const PictureTarget target = pictureTargetFor(path);
  if (!target.problem.empty()) return target.problem;
  const fs::path partial = partialPathFor(target.file);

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

  std::error_code ignored;
  if (encoded == 0 || sink.failed || !flushed || !closed) {
    fs::remove(partial, ignored);
    if (encoded == 0) return "cannot encode the picture of " + path;
    return "cannot write " + path + ": " + std::strerror(writeError != 0 ? writeError : EIO);
  }
  const std::string moveProblem = platform::moveFileIntoPlace(partial, target.file);
  if (!moveProblem.empty()) {
    fs::remove(partial, ignored);
    return "cannot write " + path + ": " + moveProblem;
  }
  return "";
}
