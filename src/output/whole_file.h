// Writing output files (the program's pictures and reports) whole, or not at all, and
// only where a file belongs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// Where an output file named `path` goes. A symbolic link there is followed (through any
// chain of links) to the file it names, which is written while the link stays a link.
// That file must be a regular file, which is replaced, or absent in a folder that exists,
// where it is made. Anything else (a folder, a device, a FIFO, a socket, a link into a
// folder that does not exist) is refused. Looks only: nothing is made or changed.
struct OutputTarget {
  std::filesystem::path file;  // the file to write
  std::string problem;         // instead: what stands in the way, naming `path`
};
OutputTarget outputTargetFor(const std::string& path);

// Empty when a file can be written at `path` now: outputTargetFor finds a place for it,
// and its folder takes a new file (one is made beside the target under the name a partial
// file would have, and removed again). Otherwise what stands in the way. For the command
// lines, which refuse a path before any work is done.
std::string outputPathProblem(const std::string& path);

// `write` puts the contents into the stream it is given, and returns what went wrong
// other than the stream's own errors (those are found afterwards), or an empty string.
// The contents go into a fresh file in the target's folder first (see outputTargetFor,
// which is asked again here), which takes the target's name only once it is complete, so
// a failed write leaves no truncated file under that name and whatever was there before
// as it was. Returns an empty string on success, else what went wrong.
std::string writeWholeFile(const std::string& path,
                           const std::function<std::string(std::FILE*)>& write);

// The same for contents already in memory.
std::string writeWholeFile(const std::string& path, const std::string& contents);
