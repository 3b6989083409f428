// One anti-aliasing mode of the off-screen pass as a small unit: set up once for a size and
// a sample count, it draws its subject (the model, or the edge pattern it is measured on)
// into a target of its own (or straight into the destination) and resolves that into the
// destination, the render texture of a half.
// The table of modes is lab/aa_modes.h; the units are in aa_mode_*.cpp.
#pragma once

#include <GL/gl.h>

#include <cstddef>

#include "frame/model_turn.h"
#include "shader/scene_shader.h"

// A single-sample framebuffer with a colour texture and a depth renderbuffer.
struct AaTarget {
  GLuint framebuffer = 0;
  GLuint texture = 0;
  GLuint depthRenderbuffer = 0;
  GLsizei size = 0;
};

// Where a half's pass ends: its render texture (mipmapped, shown on the cube) and the
// framebuffer around it; and the multisample framebuffer the msaa modes draw into first.
// In linear light all three are sRGB and GL_FRAMEBUFFER_SRGB is on while the pass runs,
// so that every average the pass takes is of decoded values.
struct AaDestination {
  GLuint framebuffer;
  GLuint texture;
  GLuint multisampleFramebuffer;
  bool linearLight = false;
};

// What the units read of the driver, gathered once at start-up.
struct AaDriver {
  ShaderDialect dialect = ShaderDialect::desktopCore;
  bool webGl = false;
  GLint majorVersion = 0;
  GLint minorVersion = 0;
  bool sampleShadingExtension = false;  // GL_ARB_sample_shading or GL_OES_sample_shading
  // WebGL 2: OES_sample_variables enabled, whose gl_SampleID makes a shader run per sample.
  bool sampleVariables = false;
  GLint maxTargetSize = 0;  // the least of texture, renderbuffer, viewport sizes
  // GL 3.3, GL_ARB_timer_query or EXT_disjoint_timer_query_webgl2.
  bool timerQueries = false;
  // GL 3.0 or GL_ARB_framebuffer_sRGB: sRGB targets whose encoding GL_FRAMEBUFFER_SRGB
  // switches. WebGL 2 has no switch: it always encodes what is written to an sRGB target.
  bool framebufferSrgb = false;
  bool srgbAlwaysEncoded = false;
  // GL 3.2 or GL_ARB_texture_multisample (WebGL 2 has none), and the most samples a
  // multisample colour texture may have.
  bool multisampleTextures = false;
  GLint maxColorTextureSamples = 0;
};

// What a mode draws: `draw` clears `framebuffer` (which it binds) and draws into it at
// `size` square; the same signature as the supersampled reference's drawing.
struct AaSubject {
  void (*draw)(GLuint framebuffer, GLsizei size, const void* context);
  const void* context;
  // Where the subject's points land in clip space now (column by column), for a mode that
  // follows its motion from frame to frame; null for a subject that stands still.
  void (*clipFromObject)(const void* context, float matrix[16]) = nullptr;

  void drawInto(GLuint framebuffer, GLsizei size) const { draw(framebuffer, size, context); }
};

// The model turned by `turn`, which must outlive the subject.
AaSubject modelSubject(const ModelTurn& turn);

struct AaModeUnit {
  // Whether the driver can draw the mode; if not, the reason goes into `reason`.
  bool (*available)(const AaDriver& driver, char* reason, std::size_t size);
  // Makes the unit's own targets for a destination of `size` square, sRGB ones for
  // `linearLight`; false when the driver refuses them. Called once for each colour space,
  // before the first draw.
  bool (*prepare)(const AaDriver& driver, GLsizei size, bool linearLight);
  // The subject, into the unit's target or the destination.
  void (*draw)(const AaSubject& subject, const AaDestination& destination);
  // Into the destination's framebuffer (a blit, or a pass of a shader); nothing for a unit
  // that drew there. Mipmaps are the caller's.
  void (*resolve)(const AaDestination& destination);
  // Deletes what prepare made. Needs the context current.
  void (*release)();
};

const AaModeUnit& aaModeUnit(int mode);

// The units, one per file.
extern const AaModeUnit offModeUnit;
extern const AaModeUnit msaaModeUnit;
extern const AaModeUnit msaaSampleShadingModeUnit;
extern const AaModeUnit msaaA2cModeUnit;
extern const AaModeUnit ssaa2ModeUnit;
extern const AaModeUnit ssaa3ModeUnit;
extern const AaModeUnit ssaa4ModeUnit;
extern const AaModeUnit fxaaModeUnit;
extern const AaModeUnit msaaTentModeUnit;
extern const AaModeUnit msaaGaussianModeUnit;
extern const AaModeUnit msaaBlackmanHarrisModeUnit;
extern const AaModeUnit taaModeUnit;

// A complete AaTarget of `size` square, its texture filtered by `filter` with no mipmaps,
// or with them (for a render texture) when `mipmapped`, GL_SRGB8_ALPHA8 for `linearLight`
// (else the render texture's format); false and nothing left over when the driver
// refuses it.
bool makeAaTarget(AaTarget& target, const AaDriver& driver, GLsizei size, GLenum filter,
                  bool mipmapped, bool linearLight = false);
void releaseAaTarget(AaTarget& target);

// Rebuilds the destination texture's mipmaps and binds the window's framebuffer again.
void finishAaPass(const AaDestination& destination);

// How every subject's drawing begins: `framebuffer` bound, the viewport `size` square, colour
// cleared to the background's white and depth cleared.
void beginSubjectPass(GLuint framebuffer, GLsizei size);
