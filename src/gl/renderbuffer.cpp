// Making a renderbuffer or a framebuffer of them, and reading back what a renderbuffer was
// granted.
#include "gl/renderbuffer.h"

#include <GL/glext.h>

#include "gl/extension_entry_points.h"

// Creates renderbuffers and framebuffers through the pointers in extensionEntryPoints, which must
// be loaded first; only maxSamples does without them. Renderbuffers are bound just while being set
// up or queried. A new framebuffer stays bound, because attachRenderbuffers works on whichever one
// is current.
GLuint makeRenderbuffer(GLenum format, GLsizei samples, GLsizei width, GLsizei height) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLuint renderbuffer = 0;
  fbo.glGenRenderbuffers(1, &renderbuffer);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  // A count of 1 still takes the multisample path, where the driver may grant more; only 0 asks
  // for plain storage.
  if (samples > 0) {
    fbo.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  } else {
    fbo.glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  }
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return renderbuffer;
}

GLuint makeBoundFramebuffer() {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLuint framebuffer = 0;
  fbo.glGenFramebuffers(1, &framebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  return framebuffer;
}

void attachRenderbuffers(GLuint colour, GLuint depth) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  // Passing 0 to GL would detach an existing depth buffer; skipping the call leaves it in place.
  if (depth != 0) {
    fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
}

GLuint makeRenderbufferFramebuffer(GLuint colour, GLuint depth) {
  const GLuint framebuffer = makeBoundFramebuffer();
  attachRenderbuffers(colour, depth);
  return framebuffer;
}

GLint renderbufferSamples(GLuint renderbuffer) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLint samples = 0;
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  fbo.glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return samples;
}

GLint maxSamples() {
  // If GL rejects the query this stays 0, and samplesAboveMaximumProblem then refuses every
  // positive request.
  GLint maximum = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maximum);
  return maximum;
}
