// The lab's single-sample targets, the model as a subject, and the end of a pass.
#include "frame/render_targets.h"
#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "lab/aa_mode.h"
#include "shader/shader_renderer.h"

namespace {

// The untyped pointer is the ModelTurn whose address modelSubject stored; the cast holds only for
// subjects made there.
void drawModel(GLuint framebuffer, GLsizei size, const void* turn) {
  drawModelWithShadersAtSize(framebuffer, *static_cast<const ModelTurn*>(turn), size);
}

void modelClipFromObject(const void* turn, float matrix[16]) {
  offscreenClipFromModel(*static_cast<const ModelTurn*>(turn), matrix);
}

}  // namespace

// The subject keeps the address of `turn`, not a copy, so the ModelTurn must outlive every draw
// made through it.
AaSubject modelSubject(const ModelTurn& turn) { return {drawModel, &turn, modelClipFromObject}; }

const AaModeUnit& aaModeUnit(int mode) {
  // Indexed by AaMode, so the order must be the enum's and each mode needs its entry. The array
  // takes its length from the list, so the compiler does not notice a missing unit, and `mode` is
  // not range-checked.
  static const AaModeUnit* const units[] = {
      &offModeUnit,
      &msaaModeUnit,
      &msaaSampleShadingModeUnit,
      &msaaA2cModeUnit,
      &ssaa2ModeUnit,
      &ssaa3ModeUnit,
      &ssaa4ModeUnit,
      &fxaaModeUnit,
      &msaaTentModeUnit,
      &msaaGaussianModeUnit,
      &msaaBlackmanHarrisModeUnit,
      &taaModeUnit,
  };
  return *units[mode];
}

// On failure everything made so far is released and the target is back to its defaults, so the
// caller has nothing to clean up. The handles are overwritten without being deleted: a target
// already in use has to go through releaseAaTarget first, for instance before a change of size.
bool makeAaTarget(AaTarget& target, const AaDriver& driver, GLsizei size, GLenum filter,
                  bool mipmapped, bool linearLight) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  const RenderTargetFormats formats = renderTargetFormats(driver.dialect);
  target.size = size;
  target.texture = makeTargetTexture(size, filter, mipmapped);
  if (linearLight) {
    // The same texture with sRGB storage: sampling decodes it, drawing encodes into it.
    glBindTexture(GL_TEXTURE_2D, target.texture);
    // Level 0 is specified again under the same texture name, so the parameters set on the texture
    // stay. This has to come before the attachment and the completeness check below, which then
    // judge the sRGB format.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  target.depthRenderbuffer = makeRenderbuffer(formats.depth, 0, size, size);

  fbo.glGenFramebuffers(1, &target.framebuffer);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture,
                             0);
  fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                target.depthRenderbuffer);
  const bool complete = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Framebuffer 0 is left bound on success and failure alike, not the one bound before the call.
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) releaseAaTarget(target);
  return complete;
}

// Names that are 0 are skipped, so this also serves a target only partly made. The reset at the
// end makes a second call do nothing.
void releaseAaTarget(AaTarget& target) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  if (target.framebuffer != 0) fbo.glDeleteFramebuffers(1, &target.framebuffer);
  if (target.depthRenderbuffer != 0) fbo.glDeleteRenderbuffers(1, &target.depthRenderbuffer);
  if (target.texture != 0) glDeleteTextures(1, &target.texture);
  target = AaTarget{};
}

void finishAaPass(const AaDestination& destination) { finishTexturePass(destination.texture); }

// Leaves `framebuffer` bound and the viewport set for the draws that follow. White is 1 in gamma
// and in linear light, so the background is the same in both kinds of target.
void beginSubjectPass(GLuint framebuffer, GLsizei size) {
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size, size);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
