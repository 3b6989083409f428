// Build-time generator of the overlay font for the shader renderer: reads the printable
// ASCII glyphs of an X11 PCF bitmap font (gzip-compressed, as Debian installs them) and
// writes them as one row of fixed-size cells, a C++ table of 0/255 coverage bytes.
//
//   glyph-atlas <font.pcf.gz> <output .cpp>
//
// Only what a fixed-width single-byte font needs is read: the metrics, the bitmaps and
// the encoding table. Every glyph must fit the cell of the first printable one.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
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

constexpr std::uint32_t metricsTable = 1u << 2;
constexpr std::uint32_t bitmapsTable = 1u << 3;
constexpr std::uint32_t encodingsTable = 1u << 5;

constexpr std::uint32_t compressedMetrics = 0x100;
constexpr std::uint32_t mostSignificantByteFirst = 1u << 2;
constexpr std::uint32_t mostSignificantBitFirst = 1u << 3;

std::vector<std::uint8_t> readGzipFile(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  int read = 0;
  while ((read = gzread(file, chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + read);
  const bool failed = read < 0;
  gzclose(file);
  if (failed) throw std::runtime_error(path + " is not a readable gzip file");
  return bytes;
}

// Reads integers of either byte order from a table, refusing to read past the file.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t offset, bool bigEndian)
      : bytes(bytes), position(offset), bigEndian(bigEndian) {}

  std::uint32_t u32() { return static_cast<std::uint32_t>(read(4)); }
  std::int32_t i32() { return static_cast<std::int32_t>(read(4)); }
  std::int16_t i16() { return static_cast<std::int16_t>(read(2)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(read(2)); }
  std::uint8_t u8() { return static_cast<std::uint8_t>(read(1)); }
  std::size_t offset() const { return position; }

 private:
  std::uint64_t read(int size) {
    if (position + static_cast<std::size_t>(size) > bytes.size()) {
      throw std::runtime_error("the font file ends inside a table");
    }
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint64_t byte = bytes[position + static_cast<std::size_t>(i)];
      value |= bigEndian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    position += static_cast<std::size_t>(size);
    return value;
  }

  const std::vector<std::uint8_t>& bytes;
  std::size_t position;
  bool bigEndian;
};

struct Table {
  std::uint32_t format = 0;
  std::uint32_t offset = 0;
};

struct Metrics {
  int leftBearing, rightBearing, width, ascent, descent;
};

struct Font {
  std::vector<Metrics> metrics;
  std::vector<std::uint32_t> bitmapOffsets;
  std::uint32_t bitmapFormat = 0;
  std::size_t bitmapStart = 0;
  int firstCode = 0;
  std::vector<std::uint16_t> glyphOfCode;  // from firstCode on; 0xffff: no glyph
};

Table findTable(const std::vector<std::uint8_t>& bytes, std::uint32_t type) {
  Reader header(bytes, 0, false);
  if (header.u32() != 0x70636601u) throw std::runtime_error("not a PCF font");
  const std::uint32_t count = header.u32();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t tableType = header.u32();
    Table table;
    table.format = header.u32();
    header.u32();  // size
    table.offset = header.u32();
    if (tableType == type) return table;
  }
  throw std::runtime_error("the font has no table of type " + std::to_string(type));
}

// Each table repeats its format in its first (little-endian) word, then follows it.
Reader tableReader(const std::vector<std::uint8_t>& bytes, const Table& table) {
  Reader reader(bytes, table.offset, false);
  const std::uint32_t format = reader.u32();
  return Reader(bytes, reader.offset(), (format & mostSignificantByteFirst) != 0);
}

Font readFont(const std::vector<std::uint8_t>& bytes) {
  Font font;
  const Table metrics = findTable(bytes, metricsTable);
  Reader m = tableReader(bytes, metrics);
  if ((metrics.format & compressedMetrics) != 0) {
    const int count = m.i16();
    for (int i = 0; i < count; ++i) {
      Metrics glyph{};
      glyph.leftBearing = m.u8() - 0x80;
      glyph.rightBearing = m.u8() - 0x80;
      glyph.width = m.u8() - 0x80;
      glyph.ascent = m.u8() - 0x80;
      glyph.descent = m.u8() - 0x80;
      font.metrics.push_back(glyph);
    }
  } else {
    const std::int32_t count = m.i32();
    for (std::int32_t i = 0; i < count; ++i) {
      Metrics glyph{};
      glyph.leftBearing = m.i16();
      glyph.rightBearing = m.i16();
      glyph.width = m.i16();
      glyph.ascent = m.i16();
      glyph.descent = m.i16();
      m.u16();  // attributes
      font.metrics.push_back(glyph);
    }
  }

  const Table bitmaps = findTable(bytes, bitmapsTable);
  Reader b = tableReader(bytes, bitmaps);
  const std::int32_t glyphCount = b.i32();
  for (std::int32_t i = 0; i < glyphCount; ++i) font.bitmapOffsets.push_back(b.u32());
  for (int i = 0; i < 4; ++i) b.u32();  // the bitmap sizes for each padding
  font.bitmapFormat = bitmaps.format;
  font.bitmapStart = b.offset();

  const Table encodings = findTable(bytes, encodingsTable);
  Reader e = tableReader(bytes, encodings);
  const int firstColumn = e.i16();
  const int lastColumn = e.i16();
  const int firstRow = e.i16();
  const int lastRow = e.i16();
  e.i16();  // default character
  if (firstRow != 0 || lastRow != 0) throw std::runtime_error("not a single-byte font");
  font.firstCode = firstColumn;
  for (int code = firstColumn; code <= lastColumn; ++code) font.glyphOfCode.push_back(e.u16());
  return font;
}

// One glyph's coverage in its cell, rows top first.
std::vector<std::uint8_t> glyphCell(const std::vector<std::uint8_t>& bytes, const Font& font,
                                    int code, int cellWidth, int cellAscent, int cellHeight) {
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(cellWidth * cellHeight), 0);
  const int index = code - font.firstCode;
  if (index < 0 || index >= static_cast<int>(font.glyphOfCode.size())) return cell;
  const std::uint16_t glyph = font.glyphOfCode[static_cast<std::size_t>(index)];
  if (glyph == 0xffff) return cell;
  if (glyph >= font.metrics.size() || glyph >= font.bitmapOffsets.size()) {
    throw std::runtime_error("a glyph index lies outside the font");
  }
  const Metrics& metrics = font.metrics[glyph];
  const int width = metrics.rightBearing - metrics.leftBearing;
  const int rows = metrics.ascent + metrics.descent;
  const int rowPad = 1 << (font.bitmapFormat & 3);
  const int scanUnit = 1 << ((font.bitmapFormat >> 4) & 3);
  const int rowBytes = ((width + 7) / 8 + rowPad - 1) / rowPad * rowPad;
  const bool bigEndianBytes = (font.bitmapFormat & mostSignificantByteFirst) != 0;
  const bool bigEndianBits = (font.bitmapFormat & mostSignificantBitFirst) != 0;

  const std::size_t start = font.bitmapStart + font.bitmapOffsets[glyph];
  for (int row = 0; row < rows; ++row) {
    const int cellRow = cellAscent - metrics.ascent + row;
    for (int x = 0; x < width; ++x) {
      int byteIndex = x / 8;
      // Bytes within a scan unit are stored in the byte order; bits in the bit order.
      if (bigEndianBytes != bigEndianBits) {
        const int unitStart = byteIndex / scanUnit * scanUnit;
        byteIndex = unitStart + scanUnit - 1 - (byteIndex - unitStart);
      }
      const std::size_t at = start + static_cast<std::size_t>(row * rowBytes + byteIndex);
      if (at >= bytes.size()) throw std::runtime_error("a glyph's bitmap lies outside the file");
      const int bit = bigEndianBits ? 7 - x % 8 : x % 8;
      const bool set = ((bytes[at] >> bit) & 1) != 0;
      const int cellX = metrics.leftBearing + x;
      if (set && cellRow >= 0 && cellRow < cellHeight && cellX >= 0 && cellX < cellWidth) {
        cell[static_cast<std::size_t>(cellRow * cellWidth + cellX)] = 255;
      }
    }
  }
  return cell;
}

std::string generate(const std::string& fontPath) {
  const std::vector<std::uint8_t> bytes = readGzipFile(fontPath);
  const Font font = readFont(bytes);

  // The cell: the widest advance and the tallest ascent and descent of the printable set.
  int cellWidth = 0;
  int cellAscent = 0;
  int cellDescent = 0;
  for (int code = firstCharacter; code <= lastCharacter; ++code) {
    const int index = code - font.firstCode;
    if (index < 0 || index >= static_cast<int>(font.glyphOfCode.size())) continue;
    const std::uint16_t glyph = font.glyphOfCode[static_cast<std::size_t>(index)];
    if (glyph == 0xffff || glyph >= font.metrics.size()) continue;
    cellWidth = std::max(cellWidth, font.metrics[glyph].width);
    cellAscent = std::max(cellAscent, font.metrics[glyph].ascent);
    cellDescent = std::max(cellDescent, font.metrics[glyph].descent);
  }
  const int cellHeight = cellAscent + cellDescent;
  if (cellWidth <= 0 || cellHeight <= 0)
    throw std::runtime_error("the font has no printable glyph");

  constexpr int glyphCount = lastCharacter - firstCharacter + 1;
  const int atlasWidth = cellWidth * glyphCount;
  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(atlasWidth * cellHeight), 0);
  for (int code = firstCharacter; code <= lastCharacter; ++code) {
    const std::vector<std::uint8_t> cell =
        glyphCell(bytes, font, code, cellWidth, cellAscent, cellHeight);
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
