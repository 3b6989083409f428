// A partial file beside the target, renamed over it once flushed and closed.
#include "inspect/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

// The same folder keeps the later rename within one file system, and the random number keeps two
// writers of one target apart: a.png becomes something like .a.png.partial-123.
std::filesystem::path partialPathFor(const std::filesystem::path& path) {
  std::random_device random;
  return path.parent_path() /
         ("." + path.filename().string() + ".partial-" + std::to_string(random()));
}

}  // namespace

std::string writeWholeFile(const std::string& path,
                           const std::function<std::string(std::FILE*)>& write) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path partial = partialPathFor(target);

  std::FILE* stream = std::fopen(partial.string().c_str(), "wb");
  if (stream == nullptr) return "cannot create a file beside " + path + ": " + std::strerror(errno);

  // Cleared so that a value found after the flush comes from this write.
  errno = 0;
  const std::string problem = write(stream);
  // ferror also catches a write that failed earlier inside `write`.
  const bool flushed = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const int writeError = errno;
  // Closed on every outcome, before the remove or rename, which Windows can refuse for an open
  // file.
  const bool closed = std::fclose(stream) == 0;

  std::error_code error;
  if (!problem.empty() || !flushed || !closed) {
    fs::remove(partial, error);
    if (!problem.empty()) return problem;
    return "cannot write " + path + ": " + std::strerror(writeError != 0 ? writeError : EIO);
  }
  fs::rename(partial, target, error);
  if (error) {
    // A separate code, so that the removal does not overwrite the rename's error.
    std::error_code ignored;
    fs::remove(partial, ignored);
    return "cannot write " + path + ": " + error.message();
  }
  return "";
}

std::string writeWholeFile(const std::string& path, const std::string& contents) {
  return writeWholeFile(path, [&contents](std::FILE* stream) {
    // The result needs no check here: a short write sets the stream's error flag, which the other
    // overload tests.
    std::fwrite(contents.data(), 1, contents.size(), stream);
    return std::string();
  });
}
