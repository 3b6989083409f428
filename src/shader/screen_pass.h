// Passes that run a fragment shader once for every pixel of the viewport: one triangle
// that covers it, its corners made from gl_VertexID, so no vertex buffer is needed. The
// box filter, the edge filter and the loupe are such passes.
#pragma once

#include <GL/gl.h>

#include "shader/shader_program.h"
#include "shader/shader_renderer.h"

// The program of a pass whose fragment shader is `fragmentBody`, reading its image from
// `uniform sampler2D source` on texture unit 0; 0 after an "[ERROR] " line when it does
// not build. `names` name it in that line.
GLuint buildScreenPass(ShaderDialect dialect, const char* fragmentBody,
                       const ShaderProgramNames& names);

// A pass of `program` into `viewport` of `framebuffer`, reading `source`: begin binds
// them all and leaves the program in use for the caller's uniforms, end draws the
// triangle, depth test and culling off, and unbinds the program and the texture. The
// empty vertex array a core profile needs for it is made on the first pass.
void beginScreenPass(GLuint program, GLuint framebuffer, const Viewport& viewport, GLuint source);
void endScreenPass();

// Deletes that vertex array. Needs the context current.
void releaseScreenTriangle();
