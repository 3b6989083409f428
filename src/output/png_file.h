// Writing pictures as PNG files: whole, or not at all, and only where a file belongs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file's bytes of 8-bit pixels laid out as writePngFile takes them; empty when they
// cannot be encoded. For a picture that goes elsewhere than a file (the page's download).
std::vector<std::uint8_t> encodePng(int width, int height, int channels,
                                    const std::uint8_t* pixels);

// 8-bit pixels, `channels` bytes each (3 RGB, 4 RGBA), packed rows bottom first as GL
// reads them back; the file shows them the right way up. Written as writeWholeFile
// writes (whole_file.h): into a fresh file beside the target, which takes the target's
// name only once it is complete, and only where outputTargetFor lets a file go. Returns
// an empty string on success, else what went wrong.
std::string writePngFile(const std::string& path, int width, int height, int channels,
                         const std::uint8_t* pixels);
