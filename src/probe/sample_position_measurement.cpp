// Measuring sample positions with slanted edges. An edge through two vertices on whole
// pixels, rising one pixel over positionSweepSteps, crosses each pixel of a row 1/steps
// higher than the one before; the rasteriser evaluates it at the samples themselves, so no
// sub-pixel snapping of a vertex blurs the steps (it would at 1/16 pixel: SwiftShader's).
// A sample at (x, y) in column k lies below the edge when y < (k + x) / steps: it is lit
// from column steps * y on, exactly so for positions on the 1/steps grid with 0 < x < 1,
// and one step off at worst elsewhere. A column of pixels and a steep edge find x the same
// way.
#include "probe/sample_position_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "probe/flat_drawing.h"

namespace {

constexpr int steps = positionSweepSteps;

enum class Axis { x, y };

// y: a row of `steps` pixels, lit below the edge from (0, 0) to (steps, 1).
// x: a column of `steps` pixels, lit right of the edge from (0, 0) to (1, steps).
void drawSweep(Axis axis) {
  const float n = static_cast<float>(steps);
  const float corners[2][4][2] = {
      {{0, 0}, {2, 0}, {2, n}, {1, n}},    // x
      {{0, -1}, {n, -1}, {n, 1}, {0, 0}},  // y
  };
  glBegin(GL_QUADS);
  for (const auto& corner : corners[axis == Axis::x ? 0 : 1]) glVertex2f(corner[0], corner[1]);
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

  Framebuffer(GLenum format, GLint samples)
      : colour(makeRenderbuffer(format, samples, steps, steps)) {
    framebuffer = makeRenderbufferFramebuffer(colour);
  }
  ~Framebuffer() {
    extensionEntryPoints.glDeleteFramebuffers(1, &framebuffer);
    extensionEntryPoints.glDeleteRenderbuffers(1, &colour);
  }
  bool complete() const {
    extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return extensionEntryPoints.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
};

// Where the one sample let through lies along the axis: from the pixels of the row (y) or
// the column (x) that the sweep lit for it.
float sweep(const Framebuffer& multisample, const Framebuffer& resolve, Axis axis, GLint samples) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, multisample.framebuffer);
  glClear(GL_COLOR_BUFFER_BIT);
  drawSweep(axis);
  const GLint width = axis == Axis::y ? steps : 1;
  const GLint height = axis == Axis::y ? 1 : steps;
  fbo.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample.framebuffer);
  fbo.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.framebuffer);
  fbo.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, resolve.framebuffer);
  std::uint8_t pixels[steps * 4];
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  int lit = 0;
  for (int step = 0; step < steps; ++step) {
    // One sample of `samples` written white resolves to 255 / samples; half of that
    // leaves room for rounding and none for noise.
    if (2 * samples * pixels[step * 4] > 255) ++lit;
  }
  // x: lit in the rows below steps * x; y: unlit in the columns below steps * y.
  return static_cast<float>(axis == Axis::x ? lit : steps - lit) / steps;
}

}  // namespace

std::vector<SamplePosition> measureSamplePositions(PFNGLSAMPLEMASKIPROC sampleMask, GLenum format,
                                                   GLint samples) {
  std::vector<SamplePosition> measured;
  {
    const Framebuffer multisample(format, samples);
    const Framebuffer resolve(format, 0);
    if (multisample.complete() && resolve.complete()) {
      const FlatDrawing flat(steps, steps, true);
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
    if (!both ||
        std::fabs(positions.positions[index][0] - positions.measured[index][0]) >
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
         "under an edge that crosses each pixel of a row 1/"
      << positionSweepSteps << " higher), against the reported:\n";
  std::vector<std::vector<std::string>> rows = {{"samples", "measured", "against the reported"}};
  for (const SamplePositions& entry : positions) {
    const std::string text = entry.measured.empty() ? "(none)" : formatPositions(entry.measured);
    rows.push_back({std::to_string(entry.samples), text, positionAgreement(entry)});
  }
  printColumns(rows, out);
}
