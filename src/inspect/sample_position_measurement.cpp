// Measuring sample positions. The row has twice as many pixels as the edge has steps:
// the even ones are read, the odd ones lie between them, so that no primitive's other
// edges come near a pixel that is read. Each edge sits at an odd multiple of 1/256 pixel,
// which a rasteriser with 8 bits of sub-pixel precision (llvmpipe's) places exactly, and
// which no sample on the usual 1/16 grid lies on, so no tie-breaking rule decides a case.
#include "inspect/sample_position_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/extension_entry_points.h"
#include "inspect/flat_drawing.h"

namespace {

constexpr int rowLength = 2 * positionSweepSteps;

// The edge of read pixel 2 * step, in the pixel.
float edgeAt(int step) { return (static_cast<float>(step) + 0.5f) / positionSweepSteps; }

enum class Axis { x, y };

// In read pixel 2 * step, everything right of (x) or above (y) the edge at that step.
void drawSweep(Axis axis) {
  glBegin(GL_QUADS);
  for (int step = 0; step < positionSweepSteps; ++step) {
    const float pixel = 2.0f * static_cast<float>(step);
    const float left = axis == Axis::x ? pixel + edgeAt(step) : pixel - 0.5f;
    const float bottom = axis == Axis::x ? -1.0f : edgeAt(step);
    const float right = pixel + 1.5f;
    const float top = 2.0f;
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
  }
  glEnd();
}

// Only sample `index` may be written.
void maskAllBut(PFNGLSAMPLEMASKIPROC sampleMask, GLint samples, GLint index) {
  for (GLint word = 0; word * 32 < samples; ++word) {
    sampleMask(static_cast<GLuint>(word),
               word == index / 32 ? GLbitfield{1} << (index % 32) : GLbitfield{0});
  }
}

struct Framebuffer {
  GLuint framebuffer = 0;
  GLuint colour = 0;

  Framebuffer(GLenum format, GLint samples) {
    const ExtensionEntryPoints& fbo = extensionEntryPoints;
    fbo.glGenRenderbuffers(1, &colour);
    fbo.glBindRenderbuffer(GL_RENDERBUFFER, colour);
    fbo.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, rowLength, 1);
    fbo.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    fbo.glGenFramebuffers(1, &framebuffer);
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    fbo.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  }
  ~Framebuffer() {
    extensionEntryPoints.glDeleteFramebuffers(1, &framebuffer);
    extensionEntryPoints.glDeleteRenderbuffers(1, &colour);
  }
  bool complete() const {
    extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return extensionEntryPoints.glCheckFramebufferStatus(GL_FRAMEBUFFER) ==
           GL_FRAMEBUFFER_COMPLETE;
  }
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
};

// How many read pixels the sweep lit for the one sample let through: the sample lies
// beyond that many edges, so at that many steps into the pixel.
float sweep(const Framebuffer& multisample, const Framebuffer& resolve, Axis axis,
            GLint samples) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, multisample.framebuffer);
  glClear(GL_COLOR_BUFFER_BIT);
  drawSweep(axis);
  fbo.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample.framebuffer);
  fbo.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.framebuffer);
  fbo.glBlitFramebuffer(0, 0, rowLength, 1, 0, 0, rowLength, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, resolve.framebuffer);
  std::uint8_t row[rowLength * 4];
  glReadPixels(0, 0, rowLength, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
  int lit = 0;
  for (int step = 0; step < positionSweepSteps; ++step) {
    // One sample of `samples` written white resolves to 255 / samples; half of that
    // leaves room for rounding and none for noise.
    if (2 * samples * row[2 * step * 4] > 255) ++lit;
  }
  return static_cast<float>(lit) / positionSweepSteps;
}

}  // namespace

std::vector<SamplePosition> measureSamplePositions(PFNGLSAMPLEMASKIPROC sampleMask, GLenum format,
                                                   GLint samples) {
  std::vector<SamplePosition> measured;
  {
    const Framebuffer multisample(format, samples);
    const Framebuffer resolve(format, 0);
    if (multisample.complete() && resolve.complete()) {
      const FlatDrawing flat(rowLength, 1, true);
      const GLboolean maskWasOn = glIsEnabled(GL_SAMPLE_MASK);
      glEnable(GL_SAMPLE_MASK);
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      for (GLint index = 0; index < samples; ++index) {
        maskAllBut(sampleMask, samples, index);
        const float x = sweep(multisample, resolve, Axis::x, samples);
        const float y = sweep(multisample, resolve, Axis::y, samples);
        measured.push_back({x, y});
      }
      // Neither the switch nor the mask words are on Mesa's attribute stack. The program
      // never changes the words: they go back to their initial all-ones.
      for (GLint word = 0; word * 32 < samples; ++word) {
        sampleMask(static_cast<GLuint>(word), ~GLbitfield{0});
      }
      if (!maskWasOn) glDisable(GL_SAMPLE_MASK);
    }
  }
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return measured;
}

std::vector<int> differingSamples(const SamplePositions& positions) {
  std::vector<int> differing;
  const std::size_t count = std::max(positions.positions.size(), positions.measured.size());
  for (std::size_t index = 0; index < count; ++index) {
    const bool both = index < positions.positions.size() && index < positions.measured.size();
    if (!both || std::fabs(positions.positions[index][0] - positions.measured[index][0]) >
                     positionTolerance ||
        std::fabs(positions.positions[index][1] - positions.measured[index][1]) >
            positionTolerance) {
      differing.push_back(static_cast<int>(index));
    }
  }
  return differing;
}

std::string positionAgreement(const SamplePositions& positions) {
  if (positions.measured.empty()) return "not measured";
  const std::vector<int> differing = differingSamples(positions);
  if (differing.empty()) return "agree within 1/16 pixel";
  std::string text = differing.size() == 1 ? "sample " : "samples ";
  for (std::size_t index = 0; index < differing.size(); ++index) {
    if (index > 0) text += ", ";
    text += std::to_string(differing[index]);
  }
  return text + (differing.size() == 1 ? " differs" : " differ");
}

void printMeasuredPositions(const std::vector<SamplePositions>& positions, std::ostream& out) {
  out << "\nSample positions found by drawing (one sample at a time through the sample mask,\n"
         "an edge swept across the pixel in 1/"
      << positionSweepSteps << " steps), against the reported:\n";
  std::vector<std::vector<std::string>> rows = {{"samples", "measured", "against the reported"}};
  for (const SamplePositions& entry : positions) {
    const std::string text = entry.measured.empty() ? "(none)" : formatPositions(entry.measured);
    rows.push_back({std::to_string(entry.samples), text, positionAgreement(entry)});
  }
  printColumns(rows, out);
}
