// Making a renderbuffer and reading back what it was granted.
#include "gl/renderbuffer.h"

#include <GL/glext.h>

#include "gl/extension_entry_points.h"

GLuint makeRenderbuffer(GLenum format, GLsizei samples, GLsizei width, GLsizei height) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLuint renderbuffer = 0;
  fbo.glGenRenderbuffers(1, &renderbuffer);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  if (samples > 0) {
    fbo.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  } else {
    fbo.glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  }
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return renderbuffer;
}

GLint renderbufferSamples(GLuint renderbuffer) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLint samples = 0;
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  fbo.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return samples;
}
