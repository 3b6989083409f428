// Putting a finished file in place on POSIX systems: a look with lstat, then a rename. On
// Linux the rename itself refuses what the look could not see coming: RENAME_NOREPLACE
// onto a name that was free, RENAME_EXCHANGE onto a regular file, after which the file
// swapped out is looked at and put back if it has become something else meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_move.h"

namespace platform {

namespace {

constexpr const char* notRegularFile = "not a regular file";

#ifdef RENAME_NOREPLACE
// Neither flag on this file system (EINVAL) or kernel (ENOSYS): a plain rename then.
bool flagUnsupported(int error) { return error == EINVAL || error == ENOSYS; }
#endif

}  // namespace

std::string moveFileIntoPlace(const std::filesystem::path& finished,
                              const std::filesystem::path& target) {
  const char* from = finished.c_str();
  const char* to = target.c_str();
  struct stat found {};
  const bool present = lstat(to, &found) == 0;
  if (!present && errno != ENOENT) return std::strerror(errno);
  if (present && !S_ISREG(found.st_mode)) return notRegularFile;

#ifdef RENAME_NOREPLACE
  if (!present) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return "";
    if (errno == EEXIST) return "something else was put there meanwhile";
    if (!flagUnsupported(errno)) return std::strerror(errno);
  } else {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
      // `finished` now names what was at `target` a moment ago.
      struct stat swappedOut {};
      const bool looked = lstat(from, &swappedOut) == 0;
      const int lookError = errno;
      if (!looked || !S_ISREG(swappedOut.st_mode)) {
        renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
        return looked ? notRegularFile : std::strerror(lookError);
      }
      unlink(from);
      return "";
    }
    if (!flagUnsupported(errno)) return std::strerror(errno);
  }
#endif
  if (std::rename(from, to) != 0) return std::strerror(errno);
  return "";
}

}  // namespace platform
