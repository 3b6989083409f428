// Drawing the sample-position picture: flat colours only (no lighting, texturing,
// blending or smoothing), so the dots come out in exactly their colour.
#include "probe/sample_position_picture.h"

// The toolkit's standard header alone, the one every build has: the page's build, with
// Emscripten's headers, compiles this layer too.
#include <GL/freeglut_std.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "output/png_file.h"
#include "probe/flat_drawing.h"

using Layout = SamplePictureLayout;

int SamplePictureLayout::columns(int squares) { return std::min(squares, squaresPerRow); }
int SamplePictureLayout::rows(int squares) { return (squares + squaresPerRow - 1) / squaresPerRow; }
int SamplePictureLayout::width(int squares) {
  return margin + columns(squares) * (squareSize + margin);
}
int SamplePictureLayout::height(int squares) {
  return margin + rows(squares) * (squareSize + labelHeight + margin);
}
int SamplePictureLayout::squareLeft(int index) {
  return margin + (index % squaresPerRow) * (squareSize + margin);
}
int SamplePictureLayout::squareTop(int index) {
  return margin + (index / squaresPerRow) * (squareSize + labelHeight + margin);
}

namespace {

void* labelFont() { return GLUT_BITMAP_8_BY_13; }
constexpr int labelCharacterWidth = 8;

// A rectangle in GL's window coordinates (origin bottom left) from the layout's top-left ones.
void fillRect(int left, int top, int width, int height, int pictureHeight) {
  const int bottom = pictureHeight - top - height;
  glRecti(left, bottom, left + width, bottom + height);
}

void drawSquare(const SamplePositions& positions, int index, int pictureHeight) {
  const int left = Layout::squareLeft(index);
  const int top = Layout::squareTop(index);
  const int size = Layout::squareSize;

  glColor3ub(200, 200, 200);  // the pixel's border
  fillRect(left - 1, top - 1, size + 2, size + 2, pictureHeight);
  glColor3ub(40, 40, 48);  // the pixel
  fillRect(left, top, size, size, pictureHeight);
  glColor3ub(72, 72, 84);  // its centre lines
  fillRect(left + size / 2, top, 1, size, pictureHeight);
  fillRect(left, top + size / 2, size, 1, pictureHeight);

  glColor3ubv(sampleDotColour);
  const int half = Layout::dotSize / 2;
  for (const auto& position : positions.positions) {
    const int x = left + static_cast<int>(position[0] * size + 0.5f);
    const int y = top + static_cast<int>((1.0f - position[1]) * size + 0.5f);
    fillRect(x - half, y - half, Layout::dotSize, Layout::dotSize, pictureHeight);
  }

  // Where drawing found them: a frame around the spot, which holds the dot when the two agree.
  glColor3ubv(measuredRingColour);
  const int outer = Layout::ringSize / 2;
  const int side = Layout::ringSize;
  const int thickness = Layout::ringThickness;
  for (const auto& position : positions.measured) {
    const int x = left + static_cast<int>(position[0] * size + 0.5f);
    const int y = top + static_cast<int>((1.0f - position[1]) * size + 0.5f);
    fillRect(x - outer, y - outer, side, thickness, pictureHeight);
    fillRect(x - outer, y + outer - thickness, side, thickness, pictureHeight);
    fillRect(x - outer, y - outer + thickness, thickness, side - 2 * thickness, pictureHeight);
    fillRect(x + outer - thickness, y - outer + thickness, thickness, side - 2 * thickness,
             pictureHeight);
  }

  const std::string label =
      std::to_string(positions.samples) + (positions.samples == 1 ? " sample" : " samples");
  const int labelWidth = static_cast<int>(label.size()) * labelCharacterWidth;
  glColor3ub(230, 230, 230);
  glRasterPos2i(left + (size - labelWidth) / 2, pictureHeight - (top + size + 18));
  for (char character : label) glutBitmapCharacter(labelFont(), character);
}

}  // namespace

std::string writeSamplePositionPicture(const std::vector<SamplePositions>& positions,
                                       const std::string& path) {
  if (positions.empty()) return "the driver reports no sample positions to draw";
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  const int squares = static_cast<int>(positions.size());
  const int width = Layout::width(squares);
  const int height = Layout::height(squares);

  GLuint colour = makeRenderbuffer(GL_RGBA8, 0, width, height);
  GLuint framebuffer = makeRenderbufferFramebuffer(colour);

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  const bool complete = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    const FlatDrawing flat(width, height, false);
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int index = 0; index < squares; ++index) drawSquare(positions[index], index, height);

    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  }

  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  fbo.glDeleteFramebuffers(1, &framebuffer);
  fbo.glDeleteRenderbuffers(1, &colour);
  if (!complete) return "the driver cannot make a framebuffer for the picture";
  return writePngFile(path, width, height, 3, pixels.data());
}
