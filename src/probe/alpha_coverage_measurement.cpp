// The alpha-to-coverage curve in one drawing per sample: the blocks of every alpha side by
// side, so a count costs as many draws and read-backs as it has samples.
#include "probe/alpha_coverage_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "probe/flat_drawing.h"

namespace {

// Both ends count: alpha 0 and alpha 1 each get a block, so there is one block more than there are
// steps between them.
constexpr int blocks = alphaSteps + 1;
constexpr int width = blocks * alphaBlock;
constexpr int height = alphaBlock;

// Only sample `index` may be written.
void maskAllBut(PFNGLSAMPLEMASKIPROC sampleMask, GLint samples, GLint index) {
  // The mask is split into words of 32 samples. With 8 samples and index 5 there is one word, set
  // to 1 << 5 = 32; words that do not hold the index are set to 0.
  for (GLint word = 0; word * 32 < samples; ++word) {
    sampleMask(static_cast<GLuint>(word),
               word == index / 32 ? GLbitfield{1} << (index % 32) : GLbitfield{0});
  }
}

// All blocks are white and differ only in alpha, which sets how many samples alpha to coverage
// lets through. Block `step` starts at x = step * alphaBlock, which is where measureAlphaCoverage
// looks for it.
void drawBlocks() {
  glBegin(GL_QUADS);
  for (int step = 0; step < blocks; ++step) {
    glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(step) / alphaSteps);
    const int left = step * alphaBlock;
    glVertex2i(left, 0);
    glVertex2i(left + alphaBlock, 0);
    glVertex2i(left + alphaBlock, height);
    glVertex2i(left, height);
  }
  glEnd();
}

// Owns one renderbuffer and the framebuffer around it. Copying is deleted because two owners would
// delete the same GL names twice. The destructor calls GL, so the context must still be current
// when a Target goes out of scope.
struct Target {
  GLuint colour = 0;
  GLuint framebuffer = 0;
  explicit Target(GLint samples) : colour(makeRenderbuffer(GL_RGBA8, samples, width, height)) {
    framebuffer = makeRenderbufferFramebuffer(colour);
  }
  ~Target() {
    extensionEntryPoints.glDeleteFramebuffers(1, &framebuffer);
    extensionEntryPoints.glDeleteRenderbuffers(1, &colour);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
};

// Draws the blocks, resolves them and reads the red of every pixel back.
void drawAndRead(const Target& multisample, const Target& resolve,
                 std::vector<std::uint8_t>& pixels) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  // The clear comes first on each call, or samples lit under the previous mask would still be
  // there.
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, multisample.framebuffer);
  glClear(GL_COLOR_BUFFER_BIT);
  drawBlocks();
  // glReadPixels cannot read a multisampled framebuffer, so the blit averages the samples of each
  // pixel into the single-sampled target, which is then read. `pixels` must hold width * height *
  // 4 bytes.
  fbo.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample.framebuffer);
  fbo.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.framebuffer);
  fbo.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, resolve.framebuffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

std::string stepText(int step) {
  if (step == 0) return "0";
  if (step == alphaSteps) return "1";
  return std::to_string(step) + "/" + std::to_string(alphaSteps);
}

}  // namespace

// Uses one masked drawing per sample when it can, else a single drawing whose averaged brightness
// gives the count. When a framebuffer is incomplete, `unavailable` is set and `lit` and `dithers`
// stay empty.
AlphaCoverageCurve measureAlphaCoverage(PFNGLSAMPLEMASKIPROC sampleMask, GLint samples) {
  AlphaCoverageCurve curve;
  curve.samples = samples;
  // Each sample takes one bit of a 32-bit value, so higher counts go the resolved way, as does a
  // missing glSampleMaski.
  curve.perSample = sampleMask != nullptr && samples <= 32;
  {
    const Target multisample(samples);
    const Target resolve(0);
    const ExtensionEntryPoints& fbo = extensionEntryPoints;
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, multisample.framebuffer);
    const bool complete = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, resolve.framebuffer);
    if (!complete || fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      curve.unavailable = "the framebuffer is not complete";
    } else {
      const FlatDrawing flat(width, height, true);
      glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
      glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      // Per pixel: the samples lit as bits, or (resolved) their count.
      std::vector<std::uint32_t> lit(static_cast<std::size_t>(width) * height, 0);
      std::vector<std::uint8_t> pixels(lit.size() * 4);
      if (curve.perSample) {
        const GLboolean maskWasOn = glIsEnabled(GL_SAMPLE_MASK);
        glEnable(GL_SAMPLE_MASK);
        for (GLint index = 0; index < samples; ++index) {
          maskAllBut(sampleMask, samples, index);
          drawAndRead(multisample, resolve, pixels);
          // With 8 samples one lit sample reads back as about 32, and 2 * 8 * 32 = 512 passes; an
          // unlit one reads 0. The smallest value to pass is 16.
          for (std::size_t pixel = 0; pixel < lit.size(); ++pixel) {
            // One sample of `samples` resolves to 255 / samples; half that leaves room
            // for rounding.
            if (2 * samples * pixels[pixel * 4] > 255) lit[pixel] |= std::uint32_t{1} << index;
          }
        }
        // The program never changes the mask words: back to their initial all-ones.
        for (GLint word = 0; word * 32 < samples; ++word) {
          sampleMask(static_cast<GLuint>(word), ~GLbitfield{0});
        }
        if (!maskWasOn) glDisable(GL_SAMPLE_MASK);
      } else {
        drawAndRead(multisample, resolve, pixels);
        for (std::size_t pixel = 0; pixel < lit.size(); ++pixel) {
          // With 8 samples, 3 lit ones resolve to about 96, and 96 * 8 / 255 = 3.01 rounds to 3.
          lit[pixel] = static_cast<std::uint32_t>(std::lround(pixels[pixel * 4] * samples / 255.0));
        }
      }
      glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
      // In the per-sample case each turn clears the lowest set bit, so binary 1011 counts as 3. A
      // resolved value is a count already.
      const auto count = [&](std::uint32_t value) {
        if (!curve.perSample) return static_cast<GLint>(value);
        GLint bits = 0;
        for (; value != 0; value &= value - 1) ++bits;
        return bits;
      };
      for (int step = 0; step < blocks; ++step) {
        // The block's first pixel stands for its count, and the others are compared with it.
        const std::uint32_t first = lit[static_cast<std::size_t>(step * alphaBlock)];
        bool differs = false;
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < alphaBlock; ++x) {
            // The raw values are compared: sample by sample, two pixels with equal counts but
            // different samples lit differ too. From resolved values only a different count shows.
            differs |= lit[static_cast<std::size_t>(y * width + step * alphaBlock + x)] != first;
          }
        }
        curve.lit.push_back(count(first));
        curve.dithers.push_back(differs);
      }
    }
  }
  // Reached on both paths, after the targets are deleted. The default framebuffer is bound, not
  // whichever one was bound before the call.
  extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return curve;
}

// Names the steps where the count differs from the step before, whether up or down. With four
// steps, counts 0, 0, 2, 2, 4 give "0 from 0, 2 from 2/4, 4 from 1".
std::string alphaCoverageSteps(const AlphaCoverageCurve& curve) {
  std::string text;
  for (std::size_t step = 0; step < curve.lit.size(); ++step) {
    if (step > 0 && curve.lit[step] == curve.lit[step - 1]) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(curve.lit[step]) + " from " + stepText(static_cast<int>(step));
  }
  return text;
}

std::string alphaCoverageDithering(const AlphaCoverageCurve& curve) {
  const auto dithering = std::count(curve.dithers.begin(), curve.dithers.end(), true);
  if (dithering == 0) return "no";
  return "at " + std::to_string(dithering) + " of " + std::to_string(curve.dithers.size()) +
         " steps";
}

void printAlphaCoverage(const std::vector<AlphaCoverageCurve>& curves, std::ostream& out) {
  if (curves.empty()) return;
  // One curve taken from resolved values is enough for the heading to say so for the whole table.
  const bool perSample =
      std::all_of(curves.begin(), curves.end(),
                  [](const AlphaCoverageCurve& curve) { return curve.perSample; });
  out << "\nAlpha to coverage: the samples lit in a pixel for alpha 0, 1/" << alphaSteps
      << " ... 1 ("
      << (perSample ? "read sample by sample through the sample mask" : "from the resolved value")
      << "),\nwhere the count changes; dithers: pixels of a " << alphaBlock << " x " << alphaBlock
      << " block of one alpha lit differently:\n";
  std::vector<std::vector<std::string>> rows = {{"samples", "lit", "dithers"}};
  for (const AlphaCoverageCurve& curve : curves) {
    if (curve.unavailable.empty()) {
      rows.push_back({std::to_string(curve.samples), alphaCoverageSteps(curve),
                      alphaCoverageDithering(curve)});
    } else {
      rows.push_back({std::to_string(curve.samples), "(" + curve.unavailable + ")", "-"});
    }
  }
  printColumns(rows, out);
}
