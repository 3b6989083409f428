// One of the driver's own strings (GL_VENDOR, GL_RENDERER, GL_VERSION, ...) as text.
#pragma once

#include <GL/gl.h>

#include <string>

// The string glGetString gives for `name`; empty where it gives none (no current context,
// or a name it does not know). Needs a current context to give anything.
std::string glString(GLenum name);
