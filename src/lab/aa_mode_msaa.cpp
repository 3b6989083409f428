// msaa and msaa-sample-shading: the program's multisample framebuffer (at the --samples
// count) resolved by a blit; the second shades every sample on its own instead of once a
// pixel, which smooths what the shading itself aliases, not only the edges.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include "frame/app_state.h"
#include "frame/render_targets.h"
#include "gl/renderbuffer.h"
#include "lab/aa_mode.h"
#include "lab/lab_entry_points.h"
#include "shader/shader_renderer.h"

namespace {

bool multisampleAvailable(const AaDriver& /*driver*/, char* reason, std::size_t size) {
  const AppState& state = appState;
  if (state.msaaAvailable) return true;
  const GLint maximum = maxSamples();
  if (state.msaaSamples > maximum) {
    std::snprintf(reason, size, "%d samples asked, the driver grants at most %d", state.msaaSamples,
                  maximum);
  } else {
    std::snprintf(reason, size, "the multisample framebuffer is not complete");
  }
  return false;
}

bool sampleShadingAvailable(const AaDriver& driver, char* reason, std::size_t size) {
  if (!multisampleAvailable(driver, reason, size)) return false;
  if (driver.webGl) {
    if (driver.sampleVariables) return true;
    std::snprintf(reason, size, "WebGL 2 has no per-sample shading without OES_sample_variables");
    return false;
  }
  const bool es = driver.dialect == ShaderDialect::es3;
  const int version = driver.majorVersion * 10 + driver.minorVersion;
  const bool inCore = es ? version >= 32 : version >= 40;
  if ((!inCore && !driver.sampleShadingExtension) || labEntryPoints.glMinSampleShading == nullptr) {
    std::snprintf(reason, size, "needs %s (%s %d.%d here)",
                  es ? "OpenGL ES 3.2 or GL_OES_sample_shading" : "GL 4.0 or GL_ARB_sample_shading",
                  es ? "ES" : "GL", driver.majorVersion, driver.minorVersion);
    return false;
  }
  return true;
}

// The multisample framebuffer is the render targets' own, made at start-up, or in linear
// light the lab's sRGB one.
bool prepare(const AaDriver& /*driver*/, GLsizei /*size*/, bool /*linearLight*/) { return true; }

// WebGL 2 has no glMinSampleShading: there the model's program that reads gl_SampleID.
bool shadedBySampleId = false;

bool prepareShadingEverySample(const AaDriver& driver, GLsizei /*size*/, bool /*linearLight*/) {
  shadedBySampleId = driver.webGl;
  return !driver.webGl || preparePerSampleShading();
}

void draw(const AaSubject& subject, const AaDestination& destination) {
  subject.drawInto(destination.multisampleFramebuffer, renderTargetSize);
}

void drawShadingEverySample(const AaSubject& subject, const AaDestination& destination) {
  if (shadedBySampleId) {
    usePerSampleShading(true);
    subject.drawInto(destination.multisampleFramebuffer, renderTargetSize);
    usePerSampleShading(false);
    return;
  }
  glEnable(GL_SAMPLE_SHADING);
  labEntryPoints.glMinSampleShading(1.0f);
  subject.drawInto(destination.multisampleFramebuffer, renderTargetSize);
  glDisable(GL_SAMPLE_SHADING);
}

void resolve(const AaDestination& destination) {
  resolveMultisampleImage(destination.multisampleFramebuffer, destination.framebuffer);
}

void release() {}

}  // namespace

const AaModeUnit msaaModeUnit = {multisampleAvailable, prepare, draw, resolve, release};
const AaModeUnit msaaSampleShadingModeUnit = {sampleShadingAvailable, prepareShadingEverySample,
                                              drawShadingEverySample, resolve, release};
