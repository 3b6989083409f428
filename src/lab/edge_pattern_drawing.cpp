/*
 * Draws the edge pattern as a subject that the anti-aliasing modes can render like any other.
 * createEdgePattern builds the program and a static vertex buffer once, and they stay in one
 * file-wide record until releaseEdgePattern. The two subject functions only pair the draw function
 * with an optional shift, so creation has to succeed before a subject is drawn. Each draw clears
 * its target, adds the pass's jitter to the shift and issues a single call for all the triangles.
 */
#include "lab/edge_pattern_drawing.h"

#include <vector>

#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"
#include "lab/edge_pattern.h"
#include "shader/shader_program.h"
#include "shader/shader_renderer.h"

namespace {

// Clip space is 2 units wide, so a shift of one pixel is 2 / size: 0.0078125 at 256.
const char* const patternVertexShaderBody = R"glsl(
layout(location = 0) in vec2 position;
uniform vec2 jitter;  // the off-screen pass's shift, in clip units
void main() { gl_Position = vec4(position + jitter, 0.0, 1.0); }
)glsl";

const char* const patternFragmentShaderBody = R"glsl(
out vec4 fragmentColour;
void main() { fragmentColour = vec4(0.0, 0.0, 0.0, 1.0); }
)glsl";

// A program other than 0 marks the whole record as created; createEdgePattern and
// releaseEdgePattern both go by it.
struct Pattern {
  GLuint program = 0;
  GLint jitter = -1;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLsizei vertexCount = 0;
};

Pattern pattern;

// Into `framebuffer`, which it binds, at `size` square, moved by the PatternShift `context`
// points to, if any.
void drawPatternSubject(GLuint framebuffer, GLsizei size, const void* context) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  beginSubjectPass(framebuffer, size);
  // All triangles lie at depth 0 in one colour, so neither test is needed. Both stay disabled
  // afterwards, and a later draw that relies on them must enable them itself.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  gl.glUseProgram(pattern.program);
  float x = 0.0f;
  float y = 0.0f;
  // The pass's own jitter comes first and the subject's shift is added to it, so a shifted pattern
  // still moves with a jittering mode.
  offscreenJitter(x, y);
  if (context != nullptr) {
    const auto* shift = static_cast<const PatternShift*>(context);
    x += shift->x;
    y += shift->y;
  }
  gl.glUniform2f(pattern.jitter, x, y);
  gl.glBindVertexArray(pattern.vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, pattern.vertexCount);
  gl.glBindVertexArray(0);
  gl.glUseProgram(0);
}

}  // namespace

bool createEdgePattern(ShaderDialect dialect) {
  // A repeated call keeps the existing objects, whatever dialect it is given.
  if (pattern.program != 0) return true;
  const ShaderEntryPoints& gl = shaderEntryPoints;
  pattern.program = buildShaderProgram(
      dialect, patternVertexShaderBody, patternFragmentShaderBody,
      {"edge pattern's vertex shader", "edge pattern's fragment shader", "edge pattern's program"});
  // Nothing else has been made yet, so a failed build leaves nothing to release and a later call
  // tries again.
  if (pattern.program == 0) return false;
  pattern.jitter = gl.glGetUniformLocation(pattern.program, "jitter");
  const std::vector<PatternPoint> points = edgePatternTriangles();
  gl.glGenVertexArrays(1, &pattern.vertexArray);
  gl.glGenBuffers(1, &pattern.vertexBuffer);
  gl.glBindVertexArray(pattern.vertexArray);
  gl.glBindBuffer(GL_ARRAY_BUFFER, pattern.vertexBuffer);
  gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(PatternPoint)),
                  points.data(), GL_STATIC_DRAW);
  gl.glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this moment, which is why the buffer can be
  // unbound below and the draw binds the vertex array alone.
  gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(PatternPoint), nullptr);
  gl.glBindVertexArray(0);
  gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
  pattern.vertexCount = static_cast<GLsizei>(points.size());
  return true;
}

AaSubject edgePatternSubject() { return {drawPatternSubject, nullptr}; }

// Only the address of `shift` is kept, so it must live until the last draw; changing it in between
// moves the next one.
AaSubject shiftedEdgePatternSubject(const PatternShift& shift) {
  return {drawPatternSubject, &shift};
}

void releaseEdgePattern() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  if (pattern.program == 0) return;
  gl.glDeleteVertexArrays(1, &pattern.vertexArray);
  gl.glDeleteBuffers(1, &pattern.vertexBuffer);
  gl.glDeleteProgram(pattern.program);
  // Back to program 0, so that createEdgePattern builds everything afresh.
  pattern = Pattern{};
}
