// New storage for the existing renderbuffers: their framebuffers keep their attachments,
// so nothing that holds the framebuffers' names needs telling.
#include "lab/lab_samples.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <iostream>

#include "frame/app_state.h"
#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "lab/aa_modes.h"
#include "lab/lab.h"
#include "lab/lab_controls.h"
#include "shader/shader_renderer.h"

namespace {

// Name 0 stands for a target that does not exist, such as linear light's where it has none, and is
// passed over. The size stays renderTargetSize, so a framebuffer's attachments keep matching.
void store(GLuint renderbuffer, GLenum format, GLsizei samples) {
  if (renderbuffer == 0) return;
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  fbo.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, renderTargetSize,
                                       renderTargetSize);
  fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Leaves framebuffer 0 bound, whatever was bound before.
bool complete(GLuint framebuffer) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const bool done = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return done;
}

}  // namespace

int labSampleCounts(int* counts, int capacity) {
  const GLint maximum = maxSamples();
  int count = 0;
  // A maximum of 8 gives 1, 2, 4, 8; a maximum of 6 gives 1, 2, 4. A full array ends the list
  // early.
  for (int samples = 1; samples <= maximum && count < capacity; samples *= 2) {
    counts[count++] = samples;
  }
  return count;
}

bool setLabSampleCount(int samples) {
  AppState& state = appState;
  const RenderTargets& targets = shaderRendererTargets();
  const RenderTargetFormats formats = renderTargetFormats(labDriver().dialect);
  // Colour and depth get the same count, since a framebuffer whose attachments differ in samples
  // is incomplete.
  store(targets.msaaColorRenderbuffer, formats.colour, samples);
  store(targets.msaaDepthRenderbuffer, formats.depth, samples);
  const LabMultisampleTargets linear = labLinearMultisampleTargets();
  store(linear.colour, GL_SRGB8_ALPHA8, samples);
  store(linear.depth, formats.depth, samples);

  state.msaaSamples = samples;
  // The driver may grant more samples than were asked, so the count is read back from the
  // renderbuffer.
  const GLint granted = renderbufferSamples(targets.msaaColorRenderbuffer);
  // Linear light resolves its own multisample image: it must hold as many samples.
  state.msaaAvailable =
      complete(targets.msaaFramebuffer) &&
      (linear.framebuffer == 0 ||
       (complete(linear.framebuffer) && renderbufferSamples(linear.colour) == granted));
  state.msaaGrantedSamples = state.msaaAvailable ? granted : 0;
  if (!state.msaaAvailable) {
    // Nothing may draw into an incomplete framebuffer: the msaa halves go off.
    state.msaaEnabled = false;
    // Goes through setLabMode so that a changed half also drops its temporal history.
    for (int half = 0; half < labHalfCount; ++half) {
      if (aaModes[labState.mode[half]].multisampled) setLabMode(half, aaOff);
    }
    std::cout << "Lab: " << samples << (samples == 1 ? " sample" : " samples")
              << ": the multisample framebuffer is not complete" << std::endl;
    // The storage stays at the refused count; a later call with another count replaces it.
    return false;
  }
  std::cout << "Lab: asked for " << samples << (samples == 1 ? " sample" : " samples")
            << ", granted " << state.msaaGrantedSamples << std::endl;
  return true;
}
