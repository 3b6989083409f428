// The completeness verdict of a framebuffer object, printed as one line.
#pragma once

#include <GL/gl.h>

#include <string>
#include <string_view>

// Binds the framebuffer (and leaves it bound), prints the verdict (statuses without a
// message of their own, 0 included, read "Unknown error") and returns true
// exactly when it is complete.
bool reportFramebufferStatus(GLuint framebuffer);

// The verdict's words for a status, as reportFramebufferStatus prints them.
std::string_view framebufferStatusMessage(GLenum status);

// The status's enumerant name ("GL_FRAMEBUFFER_COMPLETE"), or hexadecimal.
std::string framebufferStatusName(GLenum status);
