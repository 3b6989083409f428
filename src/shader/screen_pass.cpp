// The covering triangle and its vertex shader.
#include "shader/screen_pass.h"

#include "gl/extension_entry_points.h"
#include "gl/shader_entry_points.h"

namespace {

// Corners (-1, -1), (3, -1), (-1, 3), counter-clockwise: the viewport and more.
const char* const screenVertexShaderBody = R"glsl(
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// Shared by all screen passes; 0 means not made yet, so a pass after releaseScreenTriangle makes a
// fresh one.
GLuint emptyVertexArray = 0;

}  // namespace

GLuint buildScreenPass(ShaderDialect dialect, const char* fragmentBody,
                       const ShaderProgramNames& names) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const GLuint program = buildShaderProgram(dialect, screenVertexShaderBody, fragmentBody, names);
  if (program == 0) return 0;
  gl.glUseProgram(program);
  // glUniform1i writes to the program in use, hence the glUseProgram around it. The value stays
  // with the program, so no pass has to set it again.
  gl.glUniform1i(gl.glGetUniformLocation(program, "source"), 0);
  gl.glUseProgram(0);
  return program;
}

void beginScreenPass(GLuint program, GLuint framebuffer, const Viewport& viewport,
                     GLuint source) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  gl.glUseProgram(program);
  // Unit 0 is what buildScreenPass gave the sampler. The caller must leave it active, because
  // endScreenPass unbinds the texture from whichever unit is active then.
  gl.glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
}

void endScreenPass() {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  if (emptyVertexArray == 0) gl.glGenVertexArrays(1, &emptyVertexArray);
  // Both stay off afterwards; drawMesh sets them again for each of its draws.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  gl.glBindVertexArray(emptyVertexArray);
  // IDs 0, 1 and 2 give corners (0, 0), (2, 0) and (0, 2), which the shader doubles and shifts by
  // -1.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  gl.glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl.glUseProgram(0);
}

void releaseScreenTriangle() {
  if (emptyVertexArray == 0) return;
  shaderEntryPoints.glDeleteVertexArrays(1, &emptyVertexArray);
  emptyVertexArray = 0;
}
