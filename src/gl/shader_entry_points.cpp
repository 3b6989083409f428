// The table of the shader renderer's entry points, walked in order at start-up.
#include "gl/shader_entry_points.h"

#include "gl/entry_points.h"

// Defines the one global set of function pointers that the shader renderer calls through, and
// fills it. Each slot is null from static initialisation until loadShaderEntryPoints passes the
// set, together with the table of names below, to loadEntryPoints. That call therefore has to come
// before the first use of any slot.
ShaderEntryPoints shaderEntryPoints;

namespace {

// Fixes the struct argument, so that a row gives just the function's name. The #undef after the
// table ends its use.
#define MSAA_CUBE_SHADER_ENTRY_POINT(function) MSAA_CUBE_ENTRY_POINT(ShaderEntryPoints, function)

// A field added to ShaderEntryPoints needs a row here too: without one it has no name to look up
// and keeps its nullptr initialiser.
constexpr EntryPoint<ShaderEntryPoints> shaderEntryPointTable[] = {
    MSAA_CUBE_SHADER_ENTRY_POINT(glCreateShader),
    MSAA_CUBE_SHADER_ENTRY_POINT(glShaderSource),
    MSAA_CUBE_SHADER_ENTRY_POINT(glCompileShader),
    MSAA_CUBE_SHADER_ENTRY_POINT(glGetShaderiv),
    MSAA_CUBE_SHADER_ENTRY_POINT(glGetShaderInfoLog),
    MSAA_CUBE_SHADER_ENTRY_POINT(glDeleteShader),
    MSAA_CUBE_SHADER_ENTRY_POINT(glCreateProgram),
    MSAA_CUBE_SHADER_ENTRY_POINT(glAttachShader),
    MSAA_CUBE_SHADER_ENTRY_POINT(glLinkProgram),
    MSAA_CUBE_SHADER_ENTRY_POINT(glGetProgramiv),
    MSAA_CUBE_SHADER_ENTRY_POINT(glGetProgramInfoLog),
    MSAA_CUBE_SHADER_ENTRY_POINT(glDeleteProgram),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUseProgram),
    MSAA_CUBE_SHADER_ENTRY_POINT(glGetUniformLocation),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUniformMatrix4fv),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUniform2fv),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUniform4fv),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUniform3fv),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUniform2f),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUniform1f),
    MSAA_CUBE_SHADER_ENTRY_POINT(glUniform1i),
    MSAA_CUBE_SHADER_ENTRY_POINT(glGenBuffers),
    MSAA_CUBE_SHADER_ENTRY_POINT(glBindBuffer),
    MSAA_CUBE_SHADER_ENTRY_POINT(glBufferData),
    MSAA_CUBE_SHADER_ENTRY_POINT(glBufferSubData),
    MSAA_CUBE_SHADER_ENTRY_POINT(glDeleteBuffers),
    MSAA_CUBE_SHADER_ENTRY_POINT(glGenVertexArrays),
    MSAA_CUBE_SHADER_ENTRY_POINT(glBindVertexArray),
    MSAA_CUBE_SHADER_ENTRY_POINT(glDeleteVertexArrays),
    MSAA_CUBE_SHADER_ENTRY_POINT(glVertexAttribPointer),
    MSAA_CUBE_SHADER_ENTRY_POINT(glEnableVertexAttribArray),
    MSAA_CUBE_SHADER_ENTRY_POINT(glActiveTexture),
};

#undef MSAA_CUBE_SHADER_ENTRY_POINT

}  // namespace

bool loadShaderEntryPoints(platform::ProcAddressLookup lookup) {
  // Writes into the shared global, so a repeated call with another lookup works on the same slots.
  return loadEntryPoints(shaderEntryPoints, shaderEntryPointTable, lookup);
}
