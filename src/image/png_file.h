// Writing pictures as PNG files: whole, or not at all.
#pragma once

#include <cstdint>
#include <string>

// 8-bit pixels, `channels` bytes each (3 RGB, 4 RGBA), packed rows bottom first as GL
// reads them back; the file shows them the right way up. The picture goes into a fresh
// file in the same folder first, which replaces `path` only once it is complete, so a
// failed write leaves no truncated file under that name. Returns an empty string on
// success, else what went wrong.
std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels);
