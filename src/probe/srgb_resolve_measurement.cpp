// The sRGB resolve, asked with objects of its own: a small multisample renderbuffer, half
// of each pixel's samples written white, and one texture per destination.
#include "probe/srgb_resolve_measurement.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "gl/extension_entry_points.h"
#include "gl/renderbuffer.h"
#include "inspect/framebuffer_status.h"
#include "probe/flat_drawing.h"

namespace {

// Every pixel is the same; a few leave the blit room to be a blit.
constexpr GLsizei size = 4;

struct Destination {
  GLenum format;
  const char* name;
  SrgbResolveRow::Switch framebufferSrgb;
};

constexpr Destination destinations[] = {
    {GL_SRGB8_ALPHA8, "GL_SRGB8_ALPHA8", SrgbResolveRow::Switch::off},
    {GL_SRGB8_ALPHA8, "GL_SRGB8_ALPHA8", SrgbResolveRow::Switch::on},
    // Linear either way: the switch on shows that it does not encode here.
    {GL_RGBA8, "GL_RGBA8", SrgbResolveRow::Switch::on},
};

// Samples 0 ... samples / 2 - 1 may be written.
void maskLowerHalf(PFNGLSAMPLEMASKIPROC sampleMask, GLint samples) {
  for (GLint word = 0; word * 32 < samples; ++word) {
    const GLint below = samples / 2 - word * 32;
    const GLbitfield bits = below >= 32  ? ~GLbitfield{0}
                            : below <= 0 ? GLbitfield{0}
                                         : (GLbitfield{1} << below) - 1;
    sampleMask(static_cast<GLuint>(word), bits);
  }
}

void maskAll(PFNGLSAMPLEMASKIPROC sampleMask, GLint samples) {
  for (GLint word = 0; word * 32 < samples; ++word) {
    sampleMask(static_cast<GLuint>(word), ~GLbitfield{0});
  }
}

// A single-sample texture of `format` in a framebuffer of its own.
struct TextureTarget {
  GLuint texture = 0;
  GLuint framebuffer = 0;

  explicit TextureTarget(GLenum format) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), size, size, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    const ExtensionEntryPoints& fbo = extensionEntryPoints;
    fbo.glGenFramebuffers(1, &framebuffer);
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    fbo.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  }
  ~TextureTarget() {
    extensionEntryPoints.glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
  }
  TextureTarget(const TextureTarget&) = delete;
  TextureTarget& operator=(const TextureTarget&) = delete;
};

// Blits the multisample framebuffer into a fresh texture of the destination's format and
// reads a pixel back as stored (the switch off: a read then converts nothing).
void resolveInto(GLuint multisample, const Destination& destination, bool framebufferSrgb,
                 SrgbResolveRow& row) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  const TextureTarget target(destination.format);
  const GLenum status = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    row.unavailable = "the texture's framebuffer: " + framebufferStatusName(status);
    return;
  }
  fbo.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample);
  fbo.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
  const bool encode = destination.framebufferSrgb == SrgbResolveRow::Switch::on;
  if (framebufferSrgb && encode) glEnable(GL_FRAMEBUFFER_SRGB);
  fbo.glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  if (framebufferSrgb) glDisable(GL_FRAMEBUFFER_SRGB);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  std::uint8_t pixel[4] = {};
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  row.value = pixel[0];
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

const char* srgbResolveVerdict(GLint value) {
  if (std::abs(value - srgbLinearHalf) <= 1) return "linear";
  if (std::abs(value - srgbEncodedHalf) <= 1) return "encoded";
  return "other";
}

std::vector<SrgbResolveRow> measureSrgbResolve(PFNGLSAMPLEMASKIPROC sampleMask,
                                               bool framebufferSrgb, GLenum format,
                                               const char* formatName, GLint samples) {
  std::vector<SrgbResolveRow> rows;
  for (const Destination& destination : destinations) {
    SrgbResolveRow row;
    row.format = formatName;
    row.samples = samples;
    row.destination = destination.name;
    row.framebufferSrgb =
        framebufferSrgb ? destination.framebufferSrgb : SrgbResolveRow::Switch::absent;
    if (samples < 2 || samples % 2 != 0) {
      row.unavailable = samples == 1 ? "one sample has no half"
                                     : std::to_string(samples) + " samples have no half";
    } else if (sampleMask == nullptr) {
      row.unavailable = "no sample mask (GL 3.2 or GL_ARB_texture_multisample)";
    } else if (!framebufferSrgb && destination.framebufferSrgb == SrgbResolveRow::Switch::on &&
               destination.format != GL_RGBA8) {
      row.unavailable = "no GL_FRAMEBUFFER_SRGB (GL 3.0 or GL_ARB_framebuffer_sRGB)";
    }
    rows.push_back(row);
  }
  bool measurable = false;
  for (const SrgbResolveRow& row : rows) measurable |= row.unavailable.empty();
  if (!measurable) return rows;

  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  GLint boundTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  const GLboolean switchWasOn = framebufferSrgb ? glIsEnabled(GL_FRAMEBUFFER_SRGB) : GL_FALSE;
  GLuint colour = makeRenderbuffer(format, samples, size, size);
  GLuint multisample = makeRenderbufferFramebuffer(colour);
  const GLenum status = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    for (SrgbResolveRow& row : rows) {
      if (row.unavailable.empty()) row.unavailable = framebufferStatusName(status);
    }
  } else {
    // The drawing state is saved and given back on the window's framebuffer: its draw
    // buffer is one a framebuffer object would refuse.
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const FlatDrawing flat(size, size, true);
    fbo.glBindFramebuffer(GL_FRAMEBUFFER, multisample);
    if (framebufferSrgb) glDisable(GL_FRAMEBUFFER_SRGB);
    const GLboolean maskWasOn = glIsEnabled(GL_SAMPLE_MASK);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SAMPLE_MASK);
    maskLowerHalf(sampleMask, samples);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glRecti(-1, -1, size + 1, size + 1);
    // The program never changes the mask words: they go back to their initial all-ones.
    maskAll(sampleMask, samples);
    if (!maskWasOn) glDisable(GL_SAMPLE_MASK);
    for (std::size_t index = 0; index < rows.size(); ++index) {
      if (rows[index].unavailable.empty()) {
        resolveInto(multisample, destinations[index], framebufferSrgb, rows[index]);
      }
    }
  }
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  fbo.glDeleteFramebuffers(1, &multisample);
  fbo.glDeleteRenderbuffers(1, &colour);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
  if (switchWasOn) glEnable(GL_FRAMEBUFFER_SRGB);
  return rows;
}

void printSrgbResolve(const std::vector<SrgbResolveRow>& rows, std::ostream& out) {
  if (rows.empty()) return;
  out << "\nsRGB resolve: a pixel with half its samples white (through the sample mask), blitted\n"
         "into a texture and read back as stored; linear light gives "
      << srgbLinearHalf << ", an average of the stored values " << srgbEncodedHalf << ":\n";
  std::vector<std::vector<std::string>> table = {
      {"format", "samples", "into", "GL_FRAMEBUFFER_SRGB", "read", "verdict"}};
  for (const SrgbResolveRow& row : rows) {
    const char* const switchWords[] = {"off", "on", "(none)"};
    const bool measured = row.unavailable.empty();
    table.push_back({row.format, std::to_string(row.samples), row.destination,
                     switchWords[static_cast<int>(row.framebufferSrgb)],
                     measured ? std::to_string(row.value) : "-",
                     measured ? srgbResolveVerdict(row.value) : row.unavailable});
  }
  printColumns(table, out);
}
