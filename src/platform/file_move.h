// Putting a finished file in place under its final name in one step.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Moves `finished` onto `target`, in the same folder, where `target` is absent or a
// regular file; anything else there (a folder, a device, a FIFO, a link) is left as it
// is. What is there is looked at once more at this moment, and where the system can, the
// move itself fails rather than replace something that appeared or changed since that
// look (on Linux: renameat2's no-replace and exchange). Empty on success, else why not,
// to follow "cannot write TARGET: ". `finished` stays where it was when the move fails.
std::string moveFileIntoPlace(const std::filesystem::path& finished,
                              const std::filesystem::path& target);

}  // namespace platform
