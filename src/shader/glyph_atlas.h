// The overlay font of the shader renderer: the printable ASCII characters of the X11
// 8 x 13 fixed font, one row of equal cells, generated at build time from the font file.
#pragma once

inline constexpr int glyphAtlasFirstCharacter = 32;
inline constexpr int glyphAtlasLastCharacter = 126;

extern const int glyphCellWidth;
extern const int glyphCellHeight;
extern const int glyphCellDescent;              // rows below the baseline
extern const int glyphAtlasWidth;               // glyphCellWidth times the 95 characters
extern const unsigned char glyphAtlasPixels[];  // glyphAtlasWidth x glyphCellHeight, top row first
