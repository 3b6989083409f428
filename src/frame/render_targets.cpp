// The off-screen render targets around the render texture: made, reported and released
// the same way by both renderers, on every GL they run on.
#include "frame/render_targets.h"

#include <iostream>
#include <string>

#include "frame/app_state.h"
#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "inspect/framebuffer_attachments.h"
#include "inspect/framebuffer_status.h"
#include "platform/context.h"

namespace {

GLuint makeTargetRenderbuffer(GLenum format, GLsizei samples) {
  return makeRenderbuffer(format, samples, renderTargetSize, renderTargetSize);
}

}  // namespace

std::string samplesAboveMaximumProblem() {
  const GLint maximum = maxSamples();
  if (appState.msaaSamples <= maximum) return "";
  return "--samples " + std::to_string(appState.msaaSamples) + ": the driver grants at most " +
         std::to_string(maximum) + (maximum == 1 ? " sample" : " samples");
}

void createRenderTargets(RenderTargets& targets, const RenderTargetFormats& formats) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  AppState& state = appState;

  // The framebuffer first, then its renderbuffers, then the attachments: the order in
  // which the program shows how a multisample target is put together.
  targets.msaaFramebuffer = makeBoundFramebuffer();
  targets.msaaColorRenderbuffer = makeTargetRenderbuffer(formats.colour, state.msaaSamples);
  targets.msaaDepthRenderbuffer = makeTargetRenderbuffer(formats.depth, state.msaaSamples);
  attachRenderbuffers(targets.msaaColorRenderbuffer, targets.msaaDepthRenderbuffer);

  targets.textureFramebuffer = makeBoundFramebuffer();
  targets.textureDepthRenderbuffer = makeTargetRenderbuffer(formats.depth, 0);
  fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             targets.renderTexture, 0);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                targets.textureDepthRenderbuffer);

  // Only the multisample framebuffer is reported; start-up goes on whatever the verdict.
  printFramebufferAttachments(targets.msaaFramebuffer);
  state.msaaAvailable = reportFramebufferStatus(targets.msaaFramebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Drawing into an incomplete framebuffer fails on every frame: the model goes straight
  // into the texture's framebuffer instead, as with MSAA switched off.
  state.msaaEnabled = state.msaaAvailable;
  if (!state.msaaAvailable) {
    std::cout << "MSAA is off: the multisample framebuffer is not complete." << std::endl;
    return;
  }
  // Drivers round a request up to a count they support.
  state.msaaGrantedSamples = renderbufferSamples(targets.msaaColorRenderbuffer);
  if (state.msaaGrantedSamples != state.msaaSamples) {
    std::cout << "Asked for " << state.msaaSamples
              << (state.msaaSamples == 1 ? " sample" : " samples") << ", the driver granted "
              << state.msaaGrantedSamples << "." << std::endl;
  }
}

void makeRenderTexture(RenderTargets& targets, bool generateMipmapsOnUpload) {
  targets.renderTexture =
      makeTargetTexture(renderTargetSize, GL_LINEAR, /*mipmapped=*/true, generateMipmapsOnUpload);
}

GLuint makeTargetTexture(GLsizei size, GLenum filter, bool mipmapped,
                         bool generateMipmapsOnUpload) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
  // A new texture's default minifying filter uses mipmaps, so it must be replaced when there are
  // none: with only level 0 present the texture would be incomplete and could not be sampled
  // properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmapped ? GL_LINEAR_MIPMAP_LINEAR : static_cast<GLint>(filter));
  // With the default repeat, linear filtering at an edge would blend in texels from the opposite
  // side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Set before the upload, which it applies to.
  if (generateMipmapsOnUpload) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  // The null pointer allocates level 0 without filling it: its contents are undefined until a pass
  // draws into it. The smaller levels are built later by finishTexturePass.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

void resolveMultisampleImage(GLuint multisampleFramebuffer, GLuint framebuffer) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  // Only colour is copied; the texture framebuffer's depth is not needed.
  fbo.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
  fbo.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  fbo.glBlitFramebuffer(0, 0, renderTargetSize, renderTargetSize, 0, 0, renderTargetSize,
                        renderTargetSize, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

void finishRenderToTexture(const RenderTargets& targets) {
  if (appState.msaaEnabled) {
    resolveMultisampleImage(targets.msaaFramebuffer, targets.textureFramebuffer);
  }
  finishTexturePass(targets.renderTexture);
}

void finishTexturePass(GLuint texture) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  glBindTexture(GL_TEXTURE_2D, texture);
  fbo.glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void readRenderTexture(const RenderTargets& targets, std::uint8_t* pixels) {
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, targets.textureFramebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, renderTargetSize, renderTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void releaseRenderTargets(RenderTargets& targets) {
  const bool contextCurrent = platform::hasCurrentContext();
  const ExtensionEntryPoints& fbo = extensionEntryPoints;

  if (contextCurrent) glDeleteTextures(1, &targets.renderTexture);
  targets.renderTexture = 0;

  if (!appState.fboSupported) return;
  if (contextCurrent) {
    fbo.glDeleteFramebuffers(1, &targets.textureFramebuffer);
    fbo.glDeleteFramebuffers(1, &targets.msaaFramebuffer);
    fbo.glDeleteRenderbuffers(1, &targets.textureDepthRenderbuffer);
    fbo.glDeleteRenderbuffers(1, &targets.msaaColorRenderbuffer);
    fbo.glDeleteRenderbuffers(1, &targets.msaaDepthRenderbuffer);
  }
  targets.textureFramebuffer = 0;
  targets.msaaFramebuffer = 0;
  targets.textureDepthRenderbuffer = 0;
  targets.msaaColorRenderbuffer = 0;
  targets.msaaDepthRenderbuffer = 0;
}
