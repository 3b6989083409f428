// Asking the driver what it grants: every question is a small renderbuffer or framebuffer
// made, read back and deleted again, with the GL error state cleared before each one.
#include "probe/multisample_probe.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "gl/entry_points.h"
#include "gl/extension_entry_points.h"
#include "gl/gl_string.h"
#include "gl/renderbuffer.h"
#include "inspect/framebuffer_status.h"
#include "probe/alpha_coverage_measurement.h"
#include "probe/sample_position_measurement.h"
#include "probe/srgb_resolve_measurement.h"

namespace {

// Sample positions and counts do not depend on the size; a small one keeps the probe quick.
constexpr GLsizei probeSize = 64;

// The colour flag decides how far a format is probed: a depth format is only asked for its counts,
// a colour format also gets verdicts and feeds the position and alpha measurements.
struct FormatEntry {
  GLenum format;
  const char* name;
  bool colour;
};

// The colour formats whose values are stored sRGB-encoded.
bool srgbEncoded(GLenum format) { return format == GL_SRGB8_ALPHA8; }

// The order matters beyond the printed rows: sample positions for a count are read from the first
// colour format here that was granted it.
constexpr FormatEntry probedFormats[] = {
    {GL_RGB8, "GL_RGB8", true},
    {GL_RGBA8, "GL_RGBA8", true},
    {GL_SRGB8_ALPHA8, "GL_SRGB8_ALPHA8", true},
    {GL_RGB10_A2, "GL_RGB10_A2", true},
    {GL_RGBA16F, "GL_RGBA16F", true},
    {GL_R11F_G11F_B10F, "GL_R11F_G11F_B10F", true},
    {GL_RGBA32F, "GL_RGBA32F", true},
    {GL_DEPTH_COMPONENT16, "GL_DEPTH_COMPONENT16", false},
    {GL_DEPTH_COMPONENT24, "GL_DEPTH_COMPONENT24", false},
    {GL_DEPTH_COMPONENT32F, "GL_DEPTH_COMPONENT32F", false},
    {GL_DEPTH24_STENCIL8, "GL_DEPTH24_STENCIL8", false},
};

// The depth attachment of the colour formats' framebuffers.
constexpr GLenum verdictDepthFormat = GL_DEPTH_COMPONENT24;

struct ErrorName {
  GLenum error;
  const char* name;
};

// Searched from the top by glErrorName(); a code without an entry is printed in hexadecimal.
constexpr ErrorName errorNames[] = {
    {GL_NO_ERROR, "GL_NO_ERROR"},
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
    {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
};

// The two queries that GL 4.2 and 3.2 (or their extensions) bring.
struct QueryEntryPoints {
  PFNGLGETINTERNALFORMATIVPROC glGetInternalformativ = nullptr;
  PFNGLGETMULTISAMPLEFVPROC glGetMultisamplefv = nullptr;
  PFNGLSAMPLEMASKIPROC glSampleMaski = nullptr;  // null: positions are not measured
};

constexpr EntryPoint<QueryEntryPoints> queryEntryPointTable[] = {
    MSAA_CUBE_ENTRY_POINT(QueryEntryPoints, glGetInternalformativ),
    MSAA_CUBE_ENTRY_POINT(QueryEntryPoints, glGetMultisamplefv),
    MSAA_CUBE_ENTRY_POINT(QueryEntryPoints, glSampleMaski),
};

// What the GL version and extension list make available; a query outside it would be
// an error of its own.
struct Availability {
  // These flags are checked before the matching query or switch is used, so that no enumerant
  // unknown to the context is passed and no null entry point is called.
  bool maxSamples = false;
  bool textureMultisample = false;
  bool internalformatQuery = false;
  bool framebufferSrgb = false;  // the GL_FRAMEBUFFER_SRGB switch
  QueryEntryPoints gl;
};

// glGetError() hands back and resets one recorded error per call, and several can be pending, so a
// single call would not be enough.
void clearErrors() {
  // Bounded: a lost context may answer with an error for ever.
  for (int round = 0; round < 16 && glGetError() != GL_NO_ERROR; ++round) {
  }
}

// The first error since the last clearErrors(), the rest dropped.
GLenum takeError() {
  // Must be read before the clearing, which throws away what it reads. The result belongs to the
  // calls since the last clearErrors() only if that came directly before them.
  const GLenum error = glGetError();
  clearErrors();
  return error;
}

// Reads just the leading "major.minor" of the version string. A string that does not start that
// way counts as too old. Against 3.2, 4.1 passes on its major number alone, 3.3 on its minor, and
// 3.1 fails.
bool versionAtLeast(const std::string& version, int major, int minor) {
  int haveMajor = 0;
  int haveMinor = 0;
  if (std::sscanf(version.c_str(), "%d.%d", &haveMajor, &haveMinor) != 2) return false;
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

Availability findAvailability(const DriverCaps& caps, const std::string& version,
                              bool fboSupported) {
  Availability available;
  // With framebuffer objects this is always true, which probeMultisampling() relies on when it
  // takes GL_MAX_SAMPLES as the bound for its requests.
  available.maxSamples = fboSupported || versionAtLeast(version, 3, 0) ||
                         caps.hasExtension("GL_EXT_framebuffer_multisample");
  available.textureMultisample =
      versionAtLeast(version, 3, 2) || caps.hasExtension("GL_ARB_texture_multisample");
  available.internalformatQuery =
      versionAtLeast(version, 4, 2) || caps.hasExtension("GL_ARB_internalformat_query");
  available.framebufferSrgb = versionAtLeast(version, 3, 0) ||
                              caps.hasExtension("GL_ARB_framebuffer_sRGB") ||
                              caps.hasExtension("GL_EXT_framebuffer_sRGB");
  // Mesa hands out a callable stub for any name, so a function found counts only where
  // the version or the extension list promises it.
  loadEntryPoints(available.gl, queryEntryPointTable);
  // A promise without a function is no use either: the flag stays true only if the version or
  // extension promised the query and the entry point was found. This has to follow
  // loadEntryPoints(), since the pointers are null before it.
  available.textureMultisample &= available.gl.glGetMultisamplefv != nullptr;
  // Part of the same extension: measured positions need it, reported ones do not.
  if (!available.textureMultisample) available.gl.glSampleMaski = nullptr;
  available.internalformatQuery &= available.gl.glGetInternalformativ != nullptr;
  return available;
}

std::vector<SampleLimit> readLimits(const Availability& available) {
  // Runs parallel to names below, index by index, so an entry added or moved here must be added or
  // moved there. GL_MAX_SAMPLES has to stay first: probeMultisampling() reads it with front().
  const std::pair<SampleLimit, bool> limits[] = {
      {{"GL_MAX_SAMPLES"}, available.maxSamples},
      {{"GL_MAX_COLOR_TEXTURE_SAMPLES"}, available.textureMultisample},
      {{"GL_MAX_DEPTH_TEXTURE_SAMPLES"}, available.textureMultisample},
      {{"GL_MAX_INTEGER_SAMPLES"}, available.textureMultisample},
  };
  const GLenum names[] = {GL_MAX_SAMPLES, GL_MAX_COLOR_TEXTURE_SAMPLES,
                          GL_MAX_DEPTH_TEXTURE_SAMPLES, GL_MAX_INTEGER_SAMPLES};
  std::vector<SampleLimit> result;
  for (std::size_t index = 0; index < std::size(limits); ++index) {
    SampleLimit limit = limits[index].first;
    limit.present = limits[index].second;
    // A limit that is not there is not queried and keeps the value 0; asking for it would raise
    // GL_INVALID_ENUM.
    if (limit.present) glGetIntegerv(names[index], &limit.value);
    result.push_back(limit);
  }
  return result;
}

// Asks twice, first for how many counts there are and then for the counts themselves into a vector
// of that size. Call it only when internalformatQuery is set, as the entry point may be null
// otherwise.
std::vector<GLint> listedCounts(const Availability& available, GLenum format) {
  GLint count = 0;
  available.gl.glGetInternalformativ(GL_RENDERBUFFER, format, GL_NUM_SAMPLE_COUNTS, 1, &count);
  // The count starts at 0 and a negative one is raised to 0, so a query that writes nothing gives
  // an empty list and not a huge allocation.
  std::vector<GLint> counts(static_cast<std::size_t>(std::max(count, 0)));
  if (!counts.empty()) {
    available.gl.glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES,
                                       static_cast<GLsizei>(counts.size()), counts.data());
  }
  return counts;
}

// Either samples holds the count granted, or error holds the reason and samples stays -1. The -1
// is what distinctGranted() skips and joined() prints as a dash.
struct Grant {
  GLint samples = -1;
  GLenum error = GL_NO_ERROR;
};

// A fresh renderbuffer each time: a refused request would leave an earlier one's storage.
Grant askFor(GLenum format, GLsizei samples) {
  Grant grant;
  // Cleared directly before the request so that the error taken afterwards is this request's own
  // and not a leftover.
  clearErrors();
  GLuint renderbuffer = makeRenderbuffer(format, samples, probeSize, probeSize);
  grant.error = takeError();
  // The driver may grant more samples than asked for, so the count is read back from the
  // renderbuffer and not taken from the request.
  if (grant.error == GL_NO_ERROR) grant.samples = renderbufferSamples(renderbuffer);
  // The name exists even when its storage was refused, so it is deleted on both paths.
  extensionEntryPoints.glDeleteRenderbuffers(1, &renderbuffer);
  return grant;
}

// A multisample framebuffer of the colour format with a 24-bit depth attachment.
struct ProbeFramebuffer {
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;

  // Leaves framebuffer 0 bound, so a user has to bind the member framebuffer before asking about
  // it. Construction does not fail on a refused storage; completeness must be checked by the user.
  ProbeFramebuffer(GLenum format, GLsizei samples) {
    colour = makeRenderbuffer(format, samples, probeSize, probeSize);
    depth = makeRenderbuffer(verdictDepthFormat, samples, probeSize, probeSize);
    // A storage refused here is no answer of its own: the framebuffer's verdict says it.
    clearErrors();
    framebuffer = makeRenderbufferFramebuffer(colour, depth);
    extensionEntryPoints.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The framebuffer goes first, so the renderbuffers are no longer attached to anything when they
  // are deleted.
  ~ProbeFramebuffer() {
    const ExtensionEntryPoints& fbo = extensionEntryPoints;
    fbo.glDeleteFramebuffers(1, &framebuffer);
    fbo.glDeleteRenderbuffers(1, &colour);
    fbo.glDeleteRenderbuffers(1, &depth);
  }
  // A copy would delete the same three GL names a second time.
  ProbeFramebuffer(const ProbeFramebuffer&) = delete;
  ProbeFramebuffer& operator=(const ProbeFramebuffer&) = delete;
};

// Tries one format at one granted count: the completeness status first, then the error raised by a
// resolving blit. The blit is made even if the framebuffer is incomplete; it then raises
// GL_INVALID_FRAMEBUFFER_OPERATION, and the resolve column shows that beside the verdict.
ColourVerdict judge(GLenum format, GLint samples) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  ColourVerdict verdict;
  verdict.samples = samples;
  const ProbeFramebuffer multisample(format, samples);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, multisample.framebuffer);
  verdict.status = fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER);

  // A sample count of 0 makes the target single-sample, which turns the blit into a resolve. The
  // format is the same on both sides because a multisample blit may demand matching formats.
  GLuint resolveColour = makeRenderbuffer(format, 0, probeSize, probeSize);
  GLuint resolve = makeRenderbufferFramebuffer(resolveColour);

  // The resolve as the program makes it.
  fbo.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample.framebuffer);
  fbo.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve);
  // Drops errors from creating the resolve target, so that resolveError tells of the blit alone.
  clearErrors();
  // Source and destination rectangles are equal because a blit from a multisample framebuffer may
  // not scale.
  fbo.glBlitFramebuffer(0, 0, probeSize, probeSize, 0, 0, probeSize, probeSize, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
  verdict.resolveError = takeError();

  // Both the read and the draw binding are reset here, before the objects behind them are deleted;
  // the multisample framebuffer follows when the function returns.
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  fbo.glDeleteFramebuffers(1, &resolve);
  fbo.glDeleteRenderbuffers(1, &resolveColour);
  return verdict;
}

// Reduces the answers per request to the different counts behind them, in ascending order. Answers
// of 2, 2, 4, 4 for requests 1 to 4 give 2, 4, so later steps run twice and not four times.
// Refused requests, stored as -1, are left out.
std::vector<GLint> distinctGranted(const FormatProbe& format) {
  std::vector<GLint> counts;
  for (GLint samples : format.granted) {
    if (samples >= 0 && std::find(counts.begin(), counts.end(), samples) == counts.end()) {
      counts.push_back(samples);
    }
  }
  std::sort(counts.begin(), counts.end());
  return counts;
}

// The format's names and, where the GL can say, the sample counts it lists; no request made.
FormatProbe describeFormat(const FormatEntry& entry, const Availability& available) {
  FormatProbe format;
  format.format = entry.format;
  format.name = entry.name;
  format.colour = entry.colour;
  if (available.internalformatQuery) {
    // Keeps apart a driver that lists no counts, printed as "none", and one that cannot be asked,
    // printed as "(unknown)".
    format.listedKnown = true;
    format.listed = listedCounts(available, entry.format);
  }
  return format;
}

// Needs framebuffer objects. With a maximum of 8, requests 1 to 8 fill indices 0 to 7 of granted
// and grantError, and a ninth request is kept apart in the aboveMaximum fields. The verdicts come
// last because they are made from the granted counts.
FormatProbe probeFormat(const FormatEntry& entry, const Availability& available, GLint maxSamples) {
  FormatProbe format = describeFormat(entry, available);
  for (GLint request = 1; request <= maxSamples; ++request) {
    const Grant grant = askFor(entry.format, request);
    // Both vectors grow on every request, refused or not, so that index n - 1 stays the answer to
    // n samples in each.
    format.granted.push_back(grant.samples);
    format.grantError.push_back(grant.error);
  }
  const Grant above = askFor(entry.format, maxSamples + 1);
  format.aboveMaximumError = above.error;
  format.aboveMaximumGranted = above.samples;
  if (entry.colour) {
    for (GLint samples : distinctGranted(format)) {
      format.verdicts.push_back(judge(entry.format, samples));
    }
  }
  return format;
}

// Reads the reported positions and, with a sample mask, has them measured by drawing while the
// same framebuffer is still bound. An incomplete framebuffer leaves both lists empty, and
// printPositions() says so in its row.
SamplePositions readPositions(const Availability& available, GLenum format, GLint samples) {
  const ExtensionEntryPoints& fbo = extensionEntryPoints;
  SamplePositions result;
  result.samples = samples;
  const ProbeFramebuffer framebuffer(format, samples);
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.framebuffer);
  if (fbo.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    // The positions belong to the bound draw framebuffer, sample by sample.
    GLint drawSamples = 0;
    // The loop is bounded by what the bound framebuffer itself reports, because
    // glGetMultisamplefv() raises GL_INVALID_VALUE for an index at or above GL_SAMPLES.
    glGetIntegerv(GL_SAMPLES, &drawSamples);
    for (GLint index = 0; index < drawSamples; ++index) {
      std::array<GLfloat, 2> position = {0.0f, 0.0f};
      available.gl.glGetMultisamplefv(GL_SAMPLE_POSITION, static_cast<GLuint>(index),
                                      position.data());
      result.positions.push_back(position);
    }
    if (available.gl.glSampleMaski != nullptr) {
      result.measured = measureSamplePositions(available.gl.glSampleMaski, format, drawSamples);
    }
  }
  fbo.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return result;
}

// Values 2, 4 and -1 become "2 4 -", so a refused request still takes up its place and the others
// can be counted off against their request numbers.
std::string joined(const std::vector<GLint>& values) {
  std::string text;
  for (GLint value : values) {
    if (!text.empty()) text += ' ';
    text += value >= 0 ? std::to_string(value) : "-";
  }
  return text;
}

}  // namespace

std::string formatPositions(const std::vector<SamplePosition>& positions) {
  std::string text;
  for (const SamplePosition& position : positions) {
    char cell[48];
    // %g drops trailing zeros and keeps at most six significant digits, so even two values with
    // sign and exponent fit the cell.
    std::snprintf(cell, sizeof cell, "(%g, %g)", static_cast<double>(position[0]),
                  static_cast<double>(position[1]));
    if (!text.empty()) text += ' ';
    text += cell;
  }
  return text;
}

// Takes two passes, since the width of a column is known only once every row has been seen. Rows
// may differ in length; widths grows to the longest.
void printColumns(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  for (const auto& row : rows) {
    std::string line = " ";
    for (std::size_t column = 0; column < row.size(); ++column) {
      // Every cell is preceded by one space, and all but the last are padded to the column's width
      // plus one. In a column 5 wide, a cell of 3 characters gets 3 spaces of padding, and with
      // the next cell's leading one the gap is 4; after the widest cell it is 2. The last cell
      // gets no padding, so lines do not end in blanks.
      line += ' ' + row[column];
      if (column + 1 < row.size())
        line += std::string(widths[column] - row[column].size() + 1, ' ');
    }
    out << line << "\n";
  }
}

std::string glErrorName(GLenum error) {
  for (const ErrorName& entry : errorNames) {
    if (entry.error == error) return entry.name;
  }
  char text[16];
  // Four digits at least: 0x507 is written "0x0507".
  std::snprintf(text, sizeof text, "0x%04x", error);
  return text;
}

// Runs the questions in the order their answers are needed: the version string decides what is
// available, the limits bound the requests, and the granted counts choose what is judged and
// measured. Without framebuffer objects it stops at the limits and the listed counts.
MultisampleProbe probeMultisampling(const DriverCaps& caps, bool fboSupported) {
  MultisampleProbe probe;
  clearErrors();
  probe.vendor = glString(GL_VENDOR);
  probe.renderer = glString(GL_RENDERER);
  probe.version = glString(GL_VERSION);
  const Availability available = findAvailability(caps, probe.version, fboSupported);
  probe.limits = readLimits(available);

  if (!available.textureMultisample) {
    probe.missing.push_back(
        "No GL 3.2 or GL_ARB_texture_multisample: no texture sample limits, no sample "
        "positions.");
  }
  if (!available.internalformatQuery) {
    probe.missing.push_back(
        "No GL 4.2 or GL_ARB_internalformat_query: the counts each format lists are unknown.");
  }
  if (!fboSupported) {
    probe.missing.push_back(
        "No framebuffer objects (GL_ARB_framebuffer_object): no renderbuffer to ask, no "
        "verdicts, no sample positions.");
  }

  if (fboSupported) {
    // The value was really queried, because fboSupported alone makes this limit available.
    const GLint maxSamples = probe.limits.front().value;
    for (const FormatEntry& entry : probedFormats) {
      probe.formats.push_back(probeFormat(entry, available, maxSamples));
    }
    if (available.textureMultisample) {
      // Positions are taken once per count and not per format. If GL_RGB8 is granted 2 and 4 and a
      // later format 4 and 8, the later one adds only 8.
      std::vector<GLint> seen;
      for (const FormatProbe& format : probe.formats) {
        if (!format.colour) continue;
        for (GLint samples : distinctGranted(format)) {
          if (std::find(seen.begin(), seen.end(), samples) != seen.end()) continue;
          seen.push_back(samples);
          probe.positions.push_back(readPositions(available, format.format, samples));
        }
      }
      // Counts were met in format order, so a later format can add a small count after larger
      // ones; the report wants them ascending.
      std::sort(
          probe.positions.begin(), probe.positions.end(),
          [](const SamplePositions& a, const SamplePositions& b) { return a.samples < b.samples; });
    }
    // Gathers the distinct counts of all colour formats for the alpha curves, while the sRGB
    // resolve is measured in the same pass. The latter is done for each sRGB format at each of its
    // counts, so it does not go through the duplicate check.
    std::vector<GLint> counts;
    for (const FormatProbe& format : probe.formats) {
      if (!format.colour) continue;
      for (GLint samples : distinctGranted(format)) {
        if (srgbEncoded(format.format)) {
          for (const SrgbResolveRow& row :
               measureSrgbResolve(available.gl.glSampleMaski, available.framebufferSrgb,
                                  format.format, format.name, samples)) {
            probe.srgbResolve.push_back(row);
          }
        }
        if (std::find(counts.begin(), counts.end(), samples) == counts.end()) {
          counts.push_back(samples);
        }
      }
    }
    std::sort(counts.begin(), counts.end());
    for (GLint samples : counts) {
      // The mask pointer is null without multisample textures; the measurement then works from the
      // resolved value.
      probe.alphaToCoverage.push_back(measureAlphaCoverage(available.gl.glSampleMaski, samples));
    }
  } else {
    // No request is made here, so granted stays empty, and that is how requestsMade() recognises
    // this case when printing.
    for (const FormatEntry& entry : probedFormats) {
      probe.formats.push_back(describeFormat(entry, available));
    }
  }
  clearErrors();
  return probe;
}

namespace {

// The renderer, its vendor and version and the sample limits, then what the driver lacks.
void printLimits(const MultisampleProbe& probe, std::ostream& out) {
  std::vector<std::vector<std::string>> rows = {
      {"GL_RENDERER", probe.renderer}, {"GL_VENDOR", probe.vendor}, {"GL_VERSION", probe.version}};
  for (const SampleLimit& limit : probe.limits) {
    rows.push_back({limit.name, limit.present ? std::to_string(limit.value) : "(not there)"});
  }
  printColumns(rows, out);
  for (const std::string& line : probe.missing) out << line << "\n";
}

// Whether any request was made: not without framebuffer objects.
bool requestsMade(const MultisampleProbe& probe) {
  // Looking at the first format is enough, as all formats of a probe go through the same branch
  // with the same maximum.
  return !probe.formats.empty() && !probe.formats.front().granted.empty();
}

// Per format: the counts it lists and, where requests were made, what each got.
void printSampleCounts(const MultisampleProbe& probe, std::ostream& out) {
  // The maximum is recovered from the results, as granted has one entry per request: 8 entries
  // give the headers "granted for 1..8" and "asking 9".
  GLint maxSamples = 0;
  for (const FormatProbe& format : probe.formats) {
    maxSamples = std::max(maxSamples, static_cast<GLint>(format.granted.size()));
  }
  const bool asked = requestsMade(probe);

  out << "\nSample counts per format: listed by glGetInternalformativ"
      << (asked ? ", and granted (GL_RENDERBUFFER_SAMPLES)\nfor each request from 1 up (- for a "
                  "refused one):\n"
                : ":\n");
  const std::string grantedHeader = "granted for 1.." + std::to_string(maxSamples);
  const std::string aboveHeader = "asking " + std::to_string(maxSamples + 1);
  std::vector<std::vector<std::string>> rows = {{"format", "listed"}};
  if (asked) {
    rows.front().push_back(grantedHeader);
    rows.front().push_back(aboveHeader);
  }
  for (const FormatProbe& format : probe.formats) {
    const std::string listed = !format.listedKnown     ? "(unknown)"
                               : format.listed.empty() ? "none"
                                                       : joined(format.listed);
    std::vector<std::string> row = {format.name, listed};
    // The same condition adds the two headers above, so header and rows keep the same number of
    // columns.
    if (asked) {
      row.push_back(joined(format.granted));
      // Decided by the error and not by the count, which is only meaningful when the request
      // succeeded.
      row.push_back(format.aboveMaximumError != GL_NO_ERROR
                        ? "refused, " + glErrorName(format.aboveMaximumError)
                        : "granted " + std::to_string(format.aboveMaximumGranted));
    }
    rows.push_back(row);
  }
  printColumns(rows, out);
}

// Each colour format at each count granted: the framebuffer's verdict and the resolve.
void printVerdicts(const MultisampleProbe& probe, std::ostream& out) {
  if (!requestsMade(probe)) return;
  out << "\nColour formats at each count granted, with a " << verdictDepthName
      << " attachment;\nresolve: a blit into a single-sample target of the same format:\n";
  std::vector<std::vector<std::string>> rows = {{"format", "samples", "verdict", "resolve"}};
  for (const FormatProbe& format : probe.formats) {
    // Depth formats have no verdicts and so add no rows.
    for (const ColourVerdict& verdict : format.verdicts) {
      rows.push_back({format.name, std::to_string(verdict.samples),
                      std::string(framebufferStatusMessage(verdict.status)),
                      verdict.resolveError == GL_NO_ERROR
                          ? "no GL error"
                          : "raises " + glErrorName(verdict.resolveError)});
    }
  }
  printColumns(rows, out);
}

// Where the driver says the samples lie, one row per count, then where drawing found them.
void printPositions(const MultisampleProbe& probe, std::ostream& out) {
  // Empty without framebuffer objects or the position query; the reason is then already among the
  // missing lines of printLimits().
  if (probe.positions.empty()) return;
  out << "\nSample positions inside a pixel (x, y from its bottom left corner):\n";
  std::vector<std::vector<std::string>> rows = {{"samples", "positions"}};
  for (const SamplePositions& positions : probe.positions) {
    const std::string text = positions.positions.empty() ? "(the framebuffer is not complete: none)"
                                                         : formatPositions(positions.positions);
    rows.push_back({std::to_string(positions.samples), text});
  }
  printColumns(rows, out);
  printMeasuredPositions(probe.positions, out);
}

}  // namespace

// Only prints what the probe has stored and makes no GL calls in the functions shown above. The
// limits come first because they also name what the driver lacks, which explains sections that are
// left out or shortened further down.
void printMultisampleProbe(const MultisampleProbe& probe, std::ostream& out) {
  out << "===== MULTISAMPLE PROBE =====\n";
  printLimits(probe, out);
  printSampleCounts(probe, out);
  printVerdicts(probe, out);
  printPositions(probe, out);
  printSrgbResolve(probe.srgbResolve, out);
  printAlphaCoverage(probe.alphaToCoverage, out);
  out.flush();
}
