/*
 * Draws a tilted quad of wire mesh without vertex buffers: the vertex shader makes the corners
 * from gl_VertexID, and one small texture cell repeats 11 times each way. The GL names and uniform
 * locations live in one file-wide struct, whose program field is 0 while no fence exists.
 * createFence must succeed before drawFence; the alpha to coverage switch and the release do
 * nothing without a program. A uniform chooses whether the fragment shader cuts alpha at 0.5 or
 * turns it into coverage.
 */
#include "lab/fence_drawing.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "gl/shader_entry_points.h"
#include "shader/shader_program.h"
#include "shader/shader_renderer.h"

namespace {

// Two triangles from gl_VertexID, turned a little so that no wire runs along a diagonal.
const char* const fenceVertexShaderBody = R"glsl(
uniform vec2 jitter;  // the off-screen pass's shift, in clip units (taa's)
out vec2 meshCoordinate;
void main() {
  int id = gl_VertexID;
  vec2 corner = vec2(id == 1 || id == 3 || id == 4 ? 1.0 : 0.0, id == 2 || id >= 4 ? 1.0 : 0.0);
  vec2 p = (corner * 2.0 - 1.0) * 0.8;
  float c = cos(0.17);
  float s = sin(0.17);
  gl_Position = vec4(vec2(c * p.x - s * p.y, s * p.x + c * p.y) + jitter, 0.0, 1.0);
  meshCoordinate = corner * 11.0;  // cells across the quad
}
)glsl";

// The 1/255 floor keeps the division finite where alpha is flat: alpha 1 then clamps to coverage
// 1, and alpha 0 to 0, which is discarded.
const char* const fenceFragmentShaderBody = R"glsl(
in vec2 meshCoordinate;
uniform sampler2D links;
uniform bool alphaToCoverage;
out vec4 fragmentColour;
void main() {
  float alpha = texture(links, meshCoordinate).a;
  if (!alphaToCoverage) {
    if (alpha < 0.5) discard;
    fragmentColour = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  // The soft edge's alpha crosses 0.5 on the wire's edge; scaled to a pixel's width around
  // it, it is the share of the pixel the wire covers.
  float coverage = clamp((alpha - 0.5) / max(fwidth(alpha), 1.0 / 255.0) + 0.5, 0.0, 1.0);
  if (coverage <= 0.0) discard;
  fragmentColour = vec4(0.0, 0.0, 0.0, coverage);
}
)glsl";

constexpr int cellTexels = 32;
constexpr float wireHalfWidth = 2.0f;  // texels
// The fall is centred on the wire's edge: alpha is 1 up to 1 texel from the diagonal, 0.5 at 2 and
// 0 from 3 on.
constexpr float softEdge = 2.0f;       // texels over which alpha falls from 1 to 0

struct Fence {
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint texture = 0;
  GLint alphaToCoverage = -1;
  GLint jitter = -1;
};

Fence fence;

// One cell of the mesh: wires along both of its diagonals, which meet those of the next
// cells in diamonds.
std::vector<GLubyte> cellTexture() {
  std::vector<GLubyte> texels(static_cast<std::size_t>(cellTexels) * cellTexels * 4, 0);
  for (int y = 0; y < cellTexels; ++y) {
    for (int x = 0; x < cellTexels; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / cellTexels;
      const float v = (static_cast<float>(y) + 0.5f) / cellTexels;
      // Distance in texels to the nearer diagonal, u = v or u = 1 - v.
      const float toRising = std::fabs(u - v) * cellTexels / std::sqrt(2.0f);
      const float toFalling = std::fabs(u + v - 1.0f) * cellTexels / std::sqrt(2.0f);
      const float distance = std::fmin(toRising, toFalling);
      // Texel (4, 0) lies 4 / sqrt(2) = 2.83 texels from the rising diagonal: (2 - 2.83) / 2 + 0.5
      // = 0.086, stored as 22.
      const float alpha =
          std::fmin(std::fmax((wireHalfWidth - distance) / softEdge + 0.5f, 0.0f), 1.0f);
      texels[(static_cast<std::size_t>(y) * cellTexels + x) * 4 + 3] =
          static_cast<GLubyte>(std::lround(255.0f * alpha));
    }
  }
  return texels;
}

}  // namespace

bool createFence(ShaderDialect dialect) {
  if (fence.program != 0) return true;
  const ShaderEntryPoints& gl = shaderEntryPoints;
  fence.program =
      buildShaderProgram(dialect, fenceVertexShaderBody, fenceFragmentShaderBody,
                         {"fence's vertex shader", "fence's fragment shader", "fence's program"});
  if (fence.program == 0) return false;
  fence.alphaToCoverage = gl.glGetUniformLocation(fence.program, "alphaToCoverage");
  fence.jitter = gl.glGetUniformLocation(fence.program, "jitter");
  gl.glUseProgram(fence.program);
  // Texture unit 0 is where drawFence binds the cell; glUniform1i writes to the current program,
  // hence the glUseProgram before it.
  gl.glUniform1i(gl.glGetUniformLocation(fence.program, "links"), 0);
  gl.glUseProgram(0);
  gl.glGenVertexArrays(1, &fence.vertexArray);
  const std::vector<GLubyte> texels = cellTexture();
  glGenTextures(1, &fence.texture);
  glBindTexture(GL_TEXTURE_2D, fence.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cellTexels, cellTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texels.data());
  // The default minifying filter wants mipmaps, and with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The mesh coordinates run from 0 to 11, so the cell has to repeat.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

// Leaves the depth test and face culling off, so a caller that needs them must turn them on again.
void drawFence() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  gl.glUseProgram(fence.program);
  // Moved with the model by the pass's jitter, so that taa converges on the fence too.
  useOffscreenJitter(fence.jitter);
  gl.glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fence.texture);
  gl.glBindVertexArray(fence.vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  gl.glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.glUseProgram(0);
}

// Sets the shader's side only, not GL's own alpha to coverage state; the value stays in the
// program across draws.
void useFenceAlphaToCoverage(bool on) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  if (fence.program == 0) return;
  gl.glUseProgram(fence.program);
  gl.glUniform1i(fence.alphaToCoverage, on ? 1 : 0);
  gl.glUseProgram(0);
}

void releaseFence() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  if (fence.program == 0) return;
  gl.glDeleteVertexArrays(1, &fence.vertexArray);
  glDeleteTextures(1, &fence.texture);
  gl.glDeleteProgram(fence.program);
  // The zeroed names make a second release do nothing and let createFence build afresh.
  fence = Fence{};
}
