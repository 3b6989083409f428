// The one GL query of the shared diagnostics that WebGL 2 has no counterpart for.
#include <GL/gl.h>

// WebGL 2 cannot query the size or format of a texture level. The attachment report
// asks only for texture attachments, and the framebuffer it reports here holds
// renderbuffers alone; were a texture attached, it would read 0 x 0, unknown format 0.
extern "C" void glGetTexLevelParameteriv(GLenum /*target*/, GLint /*level*/, GLenum /*name*/,
                                         GLint* value) {
  *value = 0;
}
