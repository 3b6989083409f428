// Framebuffers, renderbuffers and textures made by one test, deleted when it ends. The
// tests call GL's framebuffer functions directly, not through the program's table.
#pragma once

// Must come before the first GL header of the test file.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

namespace test_support {

class GlObjects {
 public:
  GlObjects() = default;
  GlObjects(const GlObjects&) = delete;
  GlObjects& operator=(const GlObjects&) = delete;
  ~GlObjects() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
    glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  }

  // Left bound to GL_FRAMEBUFFER.
  GLuint makeFramebuffer() {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    framebuffers.push_back(framebuffer);
    return framebuffer;
  }

  // A zero size leaves the renderbuffer without storage.
  GLuint makeRenderbuffer(GLenum format, GLsizei width, GLsizei height, GLsizei samples) {
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    renderbuffers.push_back(renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (width > 0 && height > 0) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
  }

  // An RGBA8 texture with the given number of mipmap levels below level 0.
  GLuint makeTexture(GLsizei size, int extraLevels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    textures.push_back(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int level = 0; level <= extraLevels; ++level) {
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size >> level, size >> level, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
  }

  void attachRenderbuffer(GLenum point, GLenum format, GLsizei width, GLsizei height,
                          GLsizei samples) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER,
                              makeRenderbuffer(format, width, height, samples));
  }

  // A complete size x size target of RGBA8 colour and 24-bit depth, left bound.
  GLuint makeColourDepthFramebuffer(GLsizei size) {
    const GLuint framebuffer = makeFramebuffer();
    attachRenderbuffer(GL_COLOR_ATTACHMENT0, GL_RGBA8, size, size, 0);
    attachRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, size, size, 0);
    return framebuffer;
  }

  void attachTexture(GLenum point, GLsizei size, int extraLevels, GLint attachedLevel) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, makeTexture(size, extraLevels),
                           attachedLevel);
  }

 private:
  std::vector<GLuint> framebuffers;
  std::vector<GLuint> renderbuffers;
  std::vector<GLuint> textures;
};

}  // namespace test_support
