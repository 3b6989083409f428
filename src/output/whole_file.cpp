// Output files: where a name leads, and a partial file beside the target put in its
// place once flushed and closed.
#include "output/whole_file.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include "platform/file_move.h"

namespace {

namespace fs = std::filesystem;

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

OutputTarget refused(std::string problem) { return {fs::path(), std::move(problem)}; }

}  // namespace

OutputTarget outputTargetFor(const std::string& path) {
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

std::string outputPathProblem(const std::string& path) {
  const OutputTarget target = outputTargetFor(path);
  if (!target.problem.empty()) return target.problem;
  const fs::path folder = target.file.has_parent_path() ? target.file.parent_path() : fs::path(".");

  // Permission bits do not tell (an administrator, a read-only mount, access lists):
  // making a file does.
  const fs::path trial = partialPathFor(target.file);
  std::FILE* stream = std::fopen(trial.string().c_str(), "wb");
  if (stream == nullptr) return "the folder " + inQuotes(folder) + " cannot be written";
  std::fclose(stream);
  std::error_code ignored;
  fs::remove(trial, ignored);
  return "";
}

std::string writeWholeFile(const std::string& path,
                           const std::function<std::string(std::FILE*)>& write) {
  const OutputTarget target = outputTargetFor(path);
  if (!target.problem.empty()) return target.problem;
  const fs::path partial = partialPathFor(target.file);

  std::FILE* stream = std::fopen(partial.string().c_str(), "wb");
  if (stream == nullptr) return "cannot create a file beside " + path + ": " + std::strerror(errno);

  errno = 0;
  const std::string problem = write(stream);
  const bool flushed = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(stream) == 0;

  std::error_code ignored;
  if (!problem.empty() || !flushed || !closed) {
    fs::remove(partial, ignored);
    if (!problem.empty()) return problem;
    return "cannot write " + path + ": " + std::strerror(writeError != 0 ? writeError : EIO);
  }
  const std::string moveProblem = platform::moveFileIntoPlace(partial, target.file);
  if (!moveProblem.empty()) {
    fs::remove(partial, ignored);
    return "cannot write " + path + ": " + moveProblem;
  }
  return "";
}

std::string writeWholeFile(const std::string& path, const std::string& contents) {
  return writeWholeFile(path, [&contents](std::FILE* stream) {
    std::fwrite(contents.data(), 1, contents.size(), stream);
    return std::string();
  });
}
