// The probe as JSON (inspect/json_text.h).
#include "inspect/probe_json.h"

#include <cstddef>

#include "output/whole_file.h"
#include "inspect/framebuffer_status.h"
#include "inspect/json_text.h"
#include "inspect/sample_position_measurement.h"

namespace {

// Bumped when a key changes meaning or goes; new keys leave it as it is.
constexpr int layoutVersion = 1;

// The separator goes before every element but the first: {4, 2} gives "[4, 2]", and an empty
// vector "[]".
std::string intArray(const std::vector<GLint>& values) {
  std::string out = "[";
  for (std::size_t index = 0; index < values.size(); ++index) {
    out += (index > 0 ? ", " : "") + std::to_string(values[index]);
  }
  return out + "]";
}

// Each position becomes an inner [x, y] pair, its opening bracket carried by the separator: two
// positions give "[[0.5, 0.25], [0.75, 0.5]]".
std::string positionArray(const std::vector<SamplePosition>& positions) {
  std::string out = "[";
  for (std::size_t index = 0; index < positions.size(); ++index) {
    out += (index > 0 ? ", [" : "[") + jsonNumber(positions[index][0]) + ", " +
           jsonNumber(positions[index][1]) + "]";
  }
  return out + "]";
}

// `granted` and `grantError` are read in parallel, so there must be an error entry for every
// granted one.
std::string requests(const FormatProbe& format) {
  std::vector<std::string> elements;
  const auto request = [&](std::size_t samples, GLint granted, GLenum error) {
    std::string element = "{\"samples\": " + std::to_string(samples) + ", ";
    // An element holds either the granted count or the error's name, never both, so a failed
    // request shows no count.
    element += error == GL_NO_ERROR ? "\"GL_RENDERBUFFER_SAMPLES\": " + std::to_string(granted)
                                    : "\"error\": " + jsonString(glErrorName(error));
    elements.push_back(element + "}");
  };
  for (std::size_t index = 0; index < format.granted.size(); ++index) {
    // Index 0 holds the request for 1 sample, hence the + 1.
    request(index + 1, format.granted[index], format.grantError[index]);
  }
  // The request one past the maximum comes last: with 8 entries in `granted` it is listed as 9
  // samples. With none, the sum would label it as a request for 1 sample, so it is left out.
  if (!format.granted.empty()) {
    request(format.granted.size() + 1, format.aboveMaximumGranted, format.aboveMaximumError);
  }
  return jsonLines(elements, 6);
}

std::string framebuffers(const FormatProbe& format) {
  std::vector<std::string> elements;
  for (const ColourVerdict& verdict : format.verdicts) {
    elements.push_back("{\"GL_RENDERBUFFER_SAMPLES\": " + std::to_string(verdict.samples) +
                       ", \"status\": " + jsonString(framebufferStatusName(verdict.status)) +
                       ", \"resolve\": " + jsonString(glErrorName(verdict.resolveError)) + "}");
  }
  return jsonLines(elements, 6);
}

std::string positions(const std::vector<SamplePositions>& all) {
  std::vector<std::string> elements;
  for (const SamplePositions& entry : all) {
    JsonMembers members(4);
    members.add("samples", std::to_string(entry.samples));
    members.add("GL_SAMPLE_POSITION", positionArray(entry.positions));
    members.add("measured", positionArray(entry.measured));
    // differingSamples counts a sample found in just one list as differing: 4 reported and none
    // measured would give 0, 1, 2, 3. With either list empty, "agree" is therefore null and
    // "differing" empty. Lists of unequal length are still compared, so 4 against 3 has at least
    // sample 3 differing.
    const bool compared = !entry.positions.empty() && !entry.measured.empty();
    const std::vector<int> differing = differingSamples(entry);
    members.add("agree", !compared ? "null" : differing.empty() ? "true" : "false");
    members.add("differing", compared ? intArray(differing) : "[]");
    elements.push_back(members.object());
  }
  return jsonLines(elements, 2);
}

}  // namespace

std::string probeJson(const MultisampleProbe& probe, const std::string& program) {
  JsonMembers document(0);
  document.add("report", jsonString("msaa-cube multisample probe"));
  document.add("layout", std::to_string(layoutVersion));
  document.add("program", jsonString(program));
  document.add("api", jsonString("OpenGL"));
  document.add("GL_VENDOR", jsonString(probe.vendor));
  document.add("GL_RENDERER", jsonString(probe.renderer));
  document.add("GL_VERSION", jsonString(probe.version));

  JsonMembers limits(2);
  for (const SampleLimit& limit : probe.limits) {
    // A limit that is not present keeps its key with null, which a reader can tell from a value of
    // 0.
    limits.add(limit.name, limit.present ? std::to_string(limit.value) : "null");
  }
  document.add("limits", limits.object());

  std::vector<std::string> missing;
  // jsonLines takes elements that are JSON already, so each line is quoted here first.
  for (const std::string& line : probe.missing) missing.push_back(jsonString(line));
  document.add("missing", jsonLines(missing, 2));
  document.add("depthAttachment", jsonString(verdictDepthName));

  JsonMembers formats(2);
  for (const FormatProbe& format : probe.formats) {
    JsonMembers entry(4);
    entry.add("kind", jsonString(format.colour ? "colour" : "depth"));
    // null says the list is not known; "[]" says it is known and empty.
    entry.add("GL_SAMPLES", format.listedKnown ? intArray(format.listed) : "null");
    entry.add("requests", requests(format));
    // Depth formats get no "framebuffers" key at all, rather than an empty array.
    if (format.colour) entry.add("framebuffers", framebuffers(format));
    formats.add(format.name, entry.object());
  }
  document.add("formats", formats.object());
  document.add("positions", positions(probe.positions));
  return document.object() + "\n";
}

std::string writeProbeJson(const MultisampleProbe& probe, const std::string& program,
                           const std::string& path) {
  // The whole text is built in memory before the file is touched. The result is writeWholeFile's:
  // empty on success, else what went wrong.
  return writeWholeFile(path, probeJson(probe, program));
}
