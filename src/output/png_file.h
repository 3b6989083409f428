// Writing pictures as PNG files: whole, or not at all, and only where a file belongs.
#pragma once

#include <cstdint>
#include <string>

// 8-bit pixels, `channels` bytes each (3 RGB, 4 RGBA), packed rows bottom first as GL
// reads them back; the file shows them the right way up. Written as writeWholeFile
// writes (whole_file.h): into a fresh file beside the target, which takes the target's
// name only once it is complete, and only where outputTargetFor lets a file go. Returns
// an empty string on success, else what went wrong.
std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels);
