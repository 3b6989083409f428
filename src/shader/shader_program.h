// A GLSL program from a vertex and a fragment body, each after the dialect's prologue.
#pragma once

#include <GL/gl.h>

#include "shader/scene_shader.h"

// What the error lines call each part: "The <name> did not compile/link: <log>".
struct ShaderProgramNames {
  const char* vertexShader;
  const char* fragmentShader;
  const char* program;
};

// Needs shaderEntryPoints loaded. Returns the linked program, or 0 after one "[ERROR] "
// line with the driver's log; no shader or program is left behind either way.
GLuint buildShaderProgram(ShaderDialect dialect, const char* vertexBody, const char* fragmentBody,
                          const ShaderProgramNames& names);

// The same with the fragment shader after `fragmentPrologue` in place of the dialect's
// (for one that must name an extension before the precision).
GLuint buildShaderProgram(ShaderDialect dialect, const char* vertexBody,
                          const char* fragmentPrologue, const char* fragmentBody,
                          const ShaderProgramNames& names);
