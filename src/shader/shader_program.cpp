// Compiling and linking, with the driver's log on failure.
#include "shader/shader_program.h"

#include <iostream>

#include "gl/shader_entry_points.h"

namespace {

// Returns a shader the caller must delete, or 0 once the log is printed and the failed shader
// deleted.
GLuint compileShader(const char* prologue, GLenum type, const char* body, const char* name) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  const GLuint shader = gl.glCreateShader(type);
  // GL joins the two strings into one source, so the prologue's #version stays ahead of everything
  // in the body; the null lengths mean both must be null-terminated.
  const char* sources[] = {prologue, body};
  gl.glShaderSource(shader, 2, sources, nullptr);
  gl.glCompileShader(shader);
  // Starts as failure, so a query that writes nothing is not taken for success.
  GLint compiled = GL_FALSE;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  // A longer log is cut to 1023 characters and its terminator.
  char log[1024] = "";
  gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  std::cout << "[ERROR] The " << name << " did not compile: " << log << std::endl;
  gl.glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint buildShaderProgram(ShaderDialect dialect, const char* vertexBody, const char* fragmentBody,
                          const ShaderProgramNames& names) {
  return buildShaderProgram(dialect, vertexBody, shaderPrologue(dialect), fragmentBody, names);
}

GLuint buildShaderProgram(ShaderDialect dialect, const char* vertexBody,
                          const char* fragmentPrologue, const char* fragmentBody,
                          const ShaderProgramNames& names) {
  const ShaderEntryPoints& gl = shaderEntryPoints;
  // Both stages are compiled before either is checked, so mistakes in both are reported in one
  // run.
  const GLuint vertex =
      compileShader(shaderPrologue(dialect), GL_VERTEX_SHADER, vertexBody, names.vertexShader);
  const GLuint fragment =
      compileShader(fragmentPrologue, GL_FRAGMENT_SHADER, fragmentBody, names.fragmentShader);
  if (vertex == 0 || fragment == 0) {
    // If just one stage compiled, it is still owned here and has to be deleted before giving up.
    if (vertex != 0) gl.glDeleteShader(vertex);
    if (fragment != 0) gl.glDeleteShader(fragment);
    return 0;
  }
  const GLuint program = gl.glCreateProgram();
  gl.glAttachShader(program, vertex);
  gl.glAttachShader(program, fragment);
  gl.glLinkProgram(program);
  // Flagged for deletion; they go when the program does.
  gl.glDeleteShader(vertex);
  gl.glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  char log[1024] = "";
  gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
  std::cout << "[ERROR] The " << names.program << " did not link: " << log << std::endl;
  // This also frees the two shaders, which were flagged above and stay alive only while attached.
  gl.glDeleteProgram(program);
  return 0;
}
