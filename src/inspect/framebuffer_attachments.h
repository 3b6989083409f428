// The attachment report of a framebuffer object: the driver's limits, then a line for
// every occupied colour point, the depth point and the stencil point.
#pragma once

#include <GL/gl.h>

#include <string>

// Prints the report for the framebuffer and leaves GL_FRAMEBUFFER bound to 0.
void printFramebufferAttachments(GLuint framebuffer);

// "256x256, GL_RGBA8", or "Not texture object". Leaves GL_TEXTURE_2D bound to 0 when
// the name is a texture; level 0 of GL_TEXTURE_2D is described.
std::string describeTextureAttachment(GLuint texture);

// "256x256, GL_RGB8, MSAA(4)", or "Not Renderbuffer object". Leaves GL_RENDERBUFFER
// bound to 0 when the name is a renderbuffer.
std::string describeRenderbufferAttachment(GLuint renderbuffer);

// The enumerant's name, or "Unknown Format(0x…)" in lower-case hexadecimal.
std::string internalFormatName(GLenum format);
