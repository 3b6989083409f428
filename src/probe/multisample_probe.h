// What the driver can do with multisampling: its limits, the sample counts it lists and
// grants per format, the completeness and resolve of each colour format at each count,
// where the samples lie inside a pixel, how an sRGB format resolves and how alpha becomes
// coverage. A diagnostic: unlike the rest of the program it reads the GL error state, since
// a refused request is one of its answers.
#pragma once

#include <GL/gl.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "gl/driver_caps.h"

struct SampleLimit {
  const char* name;  // "GL_MAX_SAMPLES"
  bool present = false;
  GLint value = 0;
};

struct ColourVerdict {
  GLint samples = 0;                  // as granted for the colour renderbuffer
  GLenum status = GL_NONE;            // of the framebuffer with a 24-bit depth attachment
  GLenum resolveError = GL_NO_ERROR;  // raised by the blit into a single-sample target
};

struct FormatProbe {
  GLenum format = GL_NONE;
  const char* name = "";
  bool colour = false;
  bool listedKnown = false;  // the driver answers glGetInternalformativ
  std::vector<GLint> listed;
  // Index n - 1: what a request for n samples got; grantError holds the GL error of a
  // refused request (granted is then -1).
  std::vector<GLint> granted;
  std::vector<GLenum> grantError;
  GLenum aboveMaximumError = GL_NO_ERROR;  // a request for GL_MAX_SAMPLES + 1
  GLint aboveMaximumGranted = -1;
  std::vector<ColourVerdict> verdicts;  // colour formats: one per distinct granted count
};

using SamplePosition = std::array<GLfloat, 2>;  // x, y in the pixel, from its bottom left

struct SamplePositions {
  GLint samples = 0;
  std::vector<SamplePosition> positions;  // as GL_SAMPLE_POSITION reports them
  // Where drawing finds each sample (sample_position_measurement.h); empty when the
  // framebuffer is not complete or the GL has no sample mask.
  std::vector<SamplePosition> measured;
};

// A pixel of an sRGB multisample renderbuffer with half its samples white, resolved by a blit
// into a single-sample texture: averaged in linear light it reads srgbLinearHalf, averaged
// as stored srgbEncodedHalf.
inline constexpr GLint srgbLinearHalf = 188;
inline constexpr GLint srgbEncodedHalf = 128;

struct SrgbResolveRow {
  const char* format = "";       // the multisample renderbuffer's, "GL_SRGB8_ALPHA8"
  GLint samples = 0;             // as granted
  const char* destination = "";  // the texture's format, "GL_SRGB8_ALPHA8" or "GL_RGBA8"
  enum class Switch { off, on, absent } framebufferSrgb = Switch::absent;  // during the blit
  GLint value = -1;         // red as read back; -1 when not measured
  std::string unavailable;  // why not measured, else empty
};

// "linear" within one step of srgbLinearHalf, "encoded" of srgbEncodedHalf, else "other".
const char* srgbResolveVerdict(GLint value);

// The alpha-to-coverage transfer curve at one sample count: for alpha k / alphaSteps,
// k = 0 ... alphaSteps, the samples lit in a pixel and whether the pixels of a block of
// alphaBlock x alphaBlock of that alpha are lit differently.
inline constexpr int alphaSteps = 64;
inline constexpr int alphaBlock = 4;

struct AlphaCoverageCurve {
  GLint samples = 0;
  bool perSample = false;     // read sample by sample through the sample mask, else resolved
  std::vector<GLint> lit;     // by step, in the block's bottom left pixel; empty: not measured
  std::vector<bool> dithers;  // by step
  std::string unavailable;    // why not measured, else empty
};

struct MultisampleProbe {
  std::string vendor;
  std::string renderer;
  std::string version;
  std::vector<SampleLimit> limits;
  // What the driver lacks, one line each, in the order the probe came upon it.
  std::vector<std::string> missing;
  std::vector<FormatProbe> formats;
  std::vector<SamplePositions> positions;  // one per distinct granted count
  // Per sRGB colour format and count granted, three destinations each.
  std::vector<SrgbResolveRow> srgbResolve;
  std::vector<AlphaCoverageCurve> alphaToCoverage;  // one per distinct granted count
};

// Asks the driver; needs a current context. The framebuffer questions are asked only when
// fboSupported (the program's entry points are loaded). Leaves framebuffer and
// renderbuffer 0 bound and no GL error pending.
MultisampleProbe probeMultisampling(const DriverCaps& caps, bool fboSupported);

// The probe in aligned columns.
void printMultisampleProbe(const MultisampleProbe& probe, std::ostream& out);

// The error's enumerant name ("GL_INVALID_VALUE"), or hexadecimal.
std::string glErrorName(GLenum error);

// For the probe's other reports: "(0.375, 0.125) (0.875, 0.375)", and rows of cells printed with
// every column as wide as its widest cell, two spaces apart, indented by two.
std::string formatPositions(const std::vector<SamplePosition>& positions);
void printColumns(const std::vector<std::vector<std::string>>& rows, std::ostream& out);

// The depth format of the colour formats' framebuffers.
inline constexpr const char* verdictDepthName = "GL_DEPTH_COMPONENT24";
