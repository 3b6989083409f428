// The glyph texture, its program and the overlay lines.
#include "shader/text_overlay.h"

#include <cstring>

#include "frame/app_state.h"
#include "frame/overlay_text.h"
#include "gl/shader_entry_points.h"
#include "shader/glyph_atlas.h"
#include "shader/shader_program.h"

namespace {

// Turns strings into textured quads, one draw call for each line of text. createTextOverlay has to
// succeed first; then drawTextWithShaders has appendCharacter fill a vertex array, uploads the
// part in use and draws it. The GL state is bound by the first line that needs it and kept until
// endTextLines, or dropped straight after a line drawn outside a run. Everything works on the one
// `overlay` object, so there is a single overlay with a single set of GL names.
const char* const textVertexShaderBody = R"glsl(
layout(location = 0) in vec2 position;  // window pixels, origin bottom left
layout(location = 1) in vec2 glyphCoordinate;
uniform vec2 windowSize;
out vec2 atlasCoordinate;
void main() {
  gl_Position = vec4(position / windowSize * 2.0 - 1.0, 0.0, 1.0);
  atlasCoordinate = glyphCoordinate;
}
)glsl";

// The font is a bitmap: a pixel is the text's colour or untouched, as with glBitmap.
const char* const textFragmentShaderBody = R"glsl(
in vec2 atlasCoordinate;
uniform sampler2D glyphs;
uniform vec4 textColour;
out vec4 fragmentColour;
void main() {
  if (texture(glyphs, atlasCoordinate).r < 0.5) discard;
  fragmentColour = textColour;
}
)glsl";

// Sizes the CPU array and the GL buffer alike: 128 characters x 6 vertices x 4 floats = 3072
// floats, 12288 bytes.
constexpr int maxLineLength = 128;
// x, y, s, t: the order of the corners in appendCharacter and of the two attribute pointers, which
// must change together.
constexpr int floatsPerVertex = 4;
constexpr int verticesPerCharacter = 6;

// The defaults stand for "nothing created", the state releaseTextOverlay returns to; a program of
// 0 is the mark.
struct TextOverlay {
  ShaderDialect dialect = ShaderDialect::desktopCore;
  GLuint program = 0;
  GLint windowSize = -1;
  GLint textColour = -1;
  GLuint texture = 0;
  GLuint array = 0;
  GLuint buffer = 0;
  bool inRun = false;  // between beginTextLines and endTextLines
  bool bound = false;  // the program and the rest bound for a line
  // Filled per line; static so a frame allocates nothing.
  float vertices[maxLineLength * verticesPerCharacter * floatsPerVertex] = {};
};

TextOverlay overlay;

bool buildProgram() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  overlay.program =
      buildShaderProgram(overlay.dialect, textVertexShaderBody, textFragmentShaderBody,
                         {"text shader", "text shader", "text program"});
  if (overlay.program == 0) return false;
  overlay.windowSize = gl.glGetUniformLocation(overlay.program, "windowSize");
  overlay.textColour = gl.glGetUniformLocation(overlay.program, "textColour");
  gl.glUseProgram(overlay.program);
  // The sampler's unit stays with the program, so it is set once; 0 matches the unit bindText
  // makes active. glUniform calls act on the program in use, hence the glUseProgram before.
  gl.glUniform1i(gl.glGetUniformLocation(overlay.program, "glyphs"), 0);
  gl.glUseProgram(0);
  return true;
}

// Six vertices, two triangles counter-clockwise, for one character cell.
float* appendCharacter(float* out, int character, float left, float bottom) {
  const int cell = character >= glyphAtlasFirstCharacter && character <= glyphAtlasLastCharacter
                       ? character - glyphAtlasFirstCharacter
                       : 0;  // the blank
  const float right = left + static_cast<float>(glyphCellWidth);
  const float top = bottom + static_cast<float>(glyphCellHeight);
  // With cells 8 texels wide, cell 2 spans texels 16 to 24. The edges fall between texels, so at
  // one pixel per texel each pixel samples a texel's centre and no neighbouring glyph.
  const float s0 = static_cast<float>(cell * glyphCellWidth) / static_cast<float>(glyphAtlasWidth);
  const float s1 =
      static_cast<float>((cell + 1) * glyphCellWidth) / static_cast<float>(glyphAtlasWidth);
  // The atlas's first row is the glyphs' top row, at t = 0.
  const float corners[verticesPerCharacter][floatsPerVertex] = {
      {left, bottom, s0, 1}, {right, bottom, s1, 1}, {right, top, s1, 0},
      {right, top, s1, 0},   {left, top, s0, 0},     {left, bottom, s0, 1},
  };
  std::memcpy(out, corners, sizeof corners);
  return out + verticesPerCharacter * floatsPerVertex;
}

// What every line draws with: bound once for a run of lines.
void bindText() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  // unbindText does not turn the depth test on again: a later pass that needs it enables it
  // itself.
  glDisable(GL_DEPTH_TEST);
  gl.glUseProgram(overlay.program);
  // Read at each bind, so a new window size counts from the next run. At 640 pixels wide, x = 320
  // lands at clip 0.
  gl.glUniform2f(overlay.windowSize, static_cast<float>(appState.windowWidth),
                 static_cast<float>(appState.windowHeight));
  gl.glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, overlay.texture);
  gl.glBindVertexArray(overlay.array);
  // The vertex array does not record this binding, yet glBufferSubData writes through it.
  gl.glBindBuffer(GL_ARRAY_BUFFER, overlay.buffer);
  overlay.bound = true;
}

void unbindText() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl.glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.glUseProgram(0);
  overlay.bound = false;
}

}  // namespace

bool createTextOverlay(ShaderDialect dialect) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  overlay.dialect = dialect;
  // buildProgram reads the dialect stored just above; when it fails, no texture, array or buffer
  // has been made.
  if (!buildProgram()) return false;

  glGenTextures(1, &overlay.texture);
  glBindTexture(GL_TEXTURE_2D, overlay.texture);
  // GL's default minifying filter wants mipmaps, and with this one level the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // One byte per texel: rows are not padded to four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphAtlasWidth, glyphCellHeight, 0, GL_RED,
               GL_UNSIGNED_BYTE, glyphAtlasPixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);

  gl.glGenVertexArrays(1, &overlay.array);
  gl.glBindVertexArray(overlay.array);
  gl.glGenBuffers(1, &overlay.buffer);
  gl.glBindBuffer(GL_ARRAY_BUFFER, overlay.buffer);
  // Storage only, at full size; each line then overwrites the front of it.
  gl.glBufferData(GL_ARRAY_BUFFER, sizeof overlay.vertices, nullptr, GL_DYNAMIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
  gl.glEnableVertexAttribArray(0);
  // Takes the buffer bound at this moment into the bound vertex array, so both are bound first.
  gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl.glEnableVertexAttribArray(1);
  gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(2 * sizeof(float)));
  gl.glBindVertexArray(0);
  gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void drawTextWithShaders(const char* text, int x, int y, const float* colour) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const AppState& state = appState;
  // No room for text in a window without area.
  if (state.windowWidth <= 0 || state.windowHeight <= 0) return;

  float* out = overlay.vertices;
  int length = 0;
  // The baseline is glyphCellDescent rows above the cell's bottom, as with the
  // toolkit's bitmap fonts.
  const auto bottom = static_cast<float>(y - glyphCellDescent);
  for (; text[length] != '\0' && length < maxLineLength; ++length) {
    const auto left = static_cast<float>(x + length * glyphCellWidth);
    // Unsigned, so bytes above 127 do not turn negative; a UTF-8 character of two bytes takes two
    // cells.
    out = appendCharacter(out, static_cast<unsigned char>(text[length]), left, bottom);
  }
  // Empty text leaves before any GL call.
  if (length == 0) return;

  if (!overlay.bound) bindText();
  gl.glUniform4fv(overlay.textColour, 1, colour);
  // Five characters send 5 x 6 x 4 x 4 = 480 bytes and draw 30 vertices.
  gl.glBufferSubData(
      GL_ARRAY_BUFFER, 0,
      static_cast<GLsizeiptr>(length * verticesPerCharacter * floatsPerVertex * sizeof(float)),
      overlay.vertices);
  glDrawArrays(GL_TRIANGLES, 0, length * verticesPerCharacter);
  if (!overlay.inRun) unbindText();
}

// Binds nothing itself, so a run in which no line is drawn changes no GL state.
void beginTextLines() { overlay.inRun = true; }

void endTextLines() {
  overlay.inRun = false;
  if (overlay.bound) unbindText();
}

void drawOverlaysWithShaders() {
  InfoOverlayText text;
  formatInfoLines(text);
  drawOverlayLinesWithShaders(text);
}

void drawOverlayLinesWithShaders(const InfoOverlayText& text) {
  beginTextLines();
  for (const OverlayLine& line : layOutInfoOverlay(text, glyphCellHeight)) {
    drawTextWithShaders(line.text, line.x, line.y, line.colour);
  }
  // Counts one frame per call, so this function belongs once in a frame.
  countFrameForRate();
  const OverlayLine line = layOutFrameRate(glyphCellWidth, glyphCellHeight);
  drawTextWithShaders(line.text, line.x, line.y, line.colour);
  endTextLines();
}

void releaseTextOverlay() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  // Makes a second release, or one before any creation, do nothing.
  if (overlay.program == 0) return;
  gl.glDeleteVertexArrays(1, &overlay.array);
  gl.glDeleteBuffers(1, &overlay.buffer);
  glDeleteTextures(1, &overlay.texture);
  gl.glDeleteProgram(overlay.program);
  overlay = TextOverlay{};
}
