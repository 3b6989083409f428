// Writing pictures as PNG files: whole, or not at all, and only where a file belongs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Where a picture named `path` goes. A symbolic link there is followed (through any chain
// of links) to the file it names, which is written while the link stays a link. That file
// must be a regular file, which is replaced, or absent in a folder that exists, where it
// is made. Anything else (a folder, a device, a FIFO, a socket, a link into a folder that
// does not exist) is refused. Looks only: nothing is made or changed.
struct PictureTarget {
  std::filesystem::path file;  // the file to write
  std::string problem;         // instead: what stands in the way, naming `path`
};
PictureTarget pictureTargetFor(const std::string& path);

// 8-bit pixels, `channels` bytes each (3 RGB, 4 RGBA), packed rows bottom first as GL
// reads them back; the file shows them the right way up. The picture goes into a fresh
// file in the target's folder first (see pictureTargetFor, which is asked again here),
// which takes the target's name only once it is complete, so a failed write leaves no
// truncated file under that name. Returns an empty string on success, else what went
// wrong.
std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels);
