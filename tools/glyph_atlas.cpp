// Build-time generator of the overlay font for the shader renderer: reads the printable
// ASCII glyphs of a bitmap font with FreeType (an X11 PCF font, gzip-compressed as Debian
// installs it, which FreeType reads as it is) and writes them as one row of fixed-size
// cells, a C++ table of 0/255 coverage bytes.
//
//   glyph-atlas <font.pcf.gz> <output .cpp>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int firstCharacter = 32;
constexpr int lastCharacter = 126;

void check(FT_Error error, const std::string& what) {
  if (error != 0)
    throw std::runtime_error(what + " (FreeType error " + std::to_string(error) + ")");
}

// The library and the face, released however generate() ends.
class Font {
 public:
  explicit Font(const std::string& path) {
    check(FT_Init_FreeType(&library), "cannot start FreeType");
    try {
      open(path);
    } catch (...) {
      release();
      throw;
    }
  }
  ~Font() { release(); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The glyph of `code` loaded into the face's slot; null when the font has none.
  const FT_GlyphSlotRec* glyph(int code) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0) return nullptr;
    check(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO),
          "cannot load the glyph of character " + std::to_string(code));
    if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      throw std::runtime_error("the glyph of character " + std::to_string(code) +
                               " is not a one-bit bitmap");
    return face->glyph;
  }

 private:
  void open(const std::string& path) {
    const FT_Error opened = FT_New_Face(library, path.c_str(), 0, &face);
    if (opened != 0) {
      throw std::runtime_error(opened == FT_Err_Cannot_Open_Resource
                                   ? "cannot open " + path
                                   : "cannot read " + path + " as a font");
    }
    // A bitmap font has its sizes built in and must be set to one before it draws.
    if (face->num_fixed_sizes == 0) throw std::runtime_error(path + " is not a bitmap font");
    check(FT_Select_Size(face, 0), "cannot select the size of " + path);
    // FreeType picks a Unicode map by itself (the ISO 8859-1 fonts have one); the font's
    // own encoding serves any other, the character codes read as its codes.
    if (face->charmap == nullptr && face->num_charmaps > 0)
      check(FT_Set_Charmap(face, face->charmaps[0]), "cannot use the encoding of " + path);
  }

  void release() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// One glyph's coverage in its cell, rows top first: its bitmap starts `bitmap_left`
// columns right of the cell's origin and `bitmap_top` rows above the baseline.
std::vector<unsigned char> glyphCell(const FT_GlyphSlotRec* glyph, int cellWidth, int cellAscent,
                                     int cellHeight) {
  std::vector<unsigned char> cell(static_cast<std::size_t>(cellWidth * cellHeight), 0);
  if (glyph == nullptr) return cell;
  const FT_Bitmap& bitmap = glyph->bitmap;
  const int rows = static_cast<int>(bitmap.rows);
  const int width = static_cast<int>(bitmap.width);
  for (int row = 0; row < rows; ++row) {
    // The pitch is what steps one row down, also when the rows are stored bottom first.
    const unsigned char* line =
        bitmap.buffer + (bitmap.pitch < 0 ? (row - rows + 1) : row) * bitmap.pitch;
    const int cellRow = cellAscent - glyph->bitmap_top + row;
    for (int x = 0; x < width; ++x) {
      const bool set = ((line[x / 8] >> (7 - x % 8)) & 1) != 0;
      const int cellX = glyph->bitmap_left + x;
      if (set && cellRow >= 0 && cellRow < cellHeight && cellX >= 0 && cellX < cellWidth) {
        cell[static_cast<std::size_t>(cellRow * cellWidth + cellX)] = 255;
      }
    }
  }
  return cell;
}

std::string generate(const std::string& fontPath) {
  Font font(fontPath);

  // The cell: the widest advance and the tallest ascent and descent of the printable set.
  int cellWidth = 0;
  int cellAscent = 0;
  int cellDescent = 0;
  for (int code = firstCharacter; code <= lastCharacter; ++code) {
    const FT_GlyphSlotRec* glyph = font.glyph(code);
    if (glyph == nullptr) continue;
    cellWidth = std::max(cellWidth, static_cast<int>(glyph->advance.x / 64));
    cellAscent = std::max(cellAscent, glyph->bitmap_top);
    cellDescent = std::max(cellDescent, static_cast<int>(glyph->bitmap.rows) - glyph->bitmap_top);
  }
  const int cellHeight = cellAscent + cellDescent;
  if (cellWidth <= 0 || cellHeight <= 0)
    throw std::runtime_error("the font has no printable glyph");

  constexpr int glyphCount = lastCharacter - firstCharacter + 1;
  const int atlasWidth = cellWidth * glyphCount;
  std::vector<unsigned char> atlas(static_cast<std::size_t>(atlasWidth * cellHeight), 0);
  for (int code = firstCharacter; code <= lastCharacter; ++code) {
    const std::vector<unsigned char> cell =
        glyphCell(font.glyph(code), cellWidth, cellAscent, cellHeight);
    for (int y = 0; y < cellHeight; ++y) {
      for (int x = 0; x < cellWidth; ++x) {
        atlas[static_cast<std::size_t>(y * atlasWidth + (code - firstCharacter) * cellWidth + x)] =
            cell[static_cast<std::size_t>(y * cellWidth + x)];
      }
    }
  }

  std::ostringstream out;
  out << "// Generated at build time by glyph-atlas from " << fontPath << "; not for editing.\n";
  out << "#include \"shader/glyph_atlas.h\"\n\n";
  out << "const int glyphCellWidth = " << cellWidth << ";\n";
  out << "const int glyphCellHeight = " << cellHeight << ";\n";
  out << "const int glyphCellDescent = " << cellDescent << ";\n";
  out << "const int glyphAtlasWidth = " << atlasWidth << ";\n";
  out << "// Coverage, 0 or 255, rows top first; character c in cell c - " << firstCharacter
      << ".\n";
  out << "const unsigned char glyphAtlasPixels[] = {";
  for (std::size_t i = 0; i < atlas.size(); ++i) {
    out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(atlas[i]) << ",";
  }
  out << "\n};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: glyph-atlas <font.pcf.gz> <output .cpp>\n";
    return 2;
  }
  try {
    const std::string source = generate(argv[1]);
    const std::string temporary = std::string(argv[2]) + ".part";
    {
      std::ofstream out(temporary, std::ios::binary);
      out << source;
      if (!out.flush()) throw std::runtime_error("cannot write " + temporary);
    }
    // Renamed into place, so a failed run leaves no half-written table behind.
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
      std::remove(temporary.c_str());
      throw std::runtime_error(std::string("cannot write ") + argv[2]);
    }
  } catch (const std::exception& error) {
    std::cerr << "glyph-atlas: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
