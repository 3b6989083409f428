// Writing the probe as JSON by hand: the document is small, flat and all of one shape, and
// a library would be one more dependency for the two builds.
#include "inspect/probe_json.h"

#include <cstdio>
#include <cstdlib>

#include "image/whole_file.h"
#include "inspect/framebuffer_status.h"
#include "inspect/sample_position_measurement.h"

namespace {

// Bumped when a key changes meaning or goes; new keys leave it as it is.
constexpr int layoutVersion = 1;

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char character : text) {
    const auto code = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      out += '\\';
      out += character;
    } else if (code < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      out += escape;
    } else {
      out += character;
    }
  }
  return out + "\"";
}

// The shortest decimal that reads back as the same float (nine digits always do).
// std::to_chars would say the same, but not every standard library has it for floats.
std::string number(float value) {
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

std::string intArray(const std::vector<GLint>& values) {
  std::string out = "[";
  for (std::size_t index = 0; index < values.size(); ++index) {
    out += (index > 0 ? ", " : "") + std::to_string(values[index]);
  }
  return out + "]";
}

std::string positionArray(const std::vector<SamplePosition>& positions) {
  std::string out = "[";
  for (std::size_t index = 0; index < positions.size(); ++index) {
    out += (index > 0 ? ", [" : "[") + number(positions[index][0]) + ", " +
           number(positions[index][1]) + "]";
  }
  return out + "]";
}

// Members of an object, one a line at the given indentation.
class Members {
 public:
  explicit Members(int indent) : indent(indent) {}
  void add(const std::string& key, const std::string& value) {
    text += (text.empty() ? "" : ",\n") + std::string(indent + 2, ' ') + quoted(key) + ": " + value;
  }
  std::string object() const {
    return text.empty() ? "{}" : "{\n" + text + "\n" + std::string(indent, ' ') + "}";
  }

 private:
  int indent;
  std::string text;
};

// Elements of an array, one a line.
std::string lines(const std::vector<std::string>& elements, int indent) {
  if (elements.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t index = 0; index < elements.size(); ++index) {
    out += std::string(indent + 2, ' ') + elements[index] +
           (index + 1 < elements.size() ? ",\n" : "\n");
  }
  return out + std::string(indent, ' ') + "]";
}

std::string requests(const FormatProbe& format) {
  std::vector<std::string> elements;
  const auto request = [&](std::size_t samples, GLint granted, GLenum error) {
    std::string element = "{\"samples\": " + std::to_string(samples) + ", ";
    element += error == GL_NO_ERROR ? "\"GL_RENDERBUFFER_SAMPLES\": " + std::to_string(granted)
                                    : "\"error\": " + quoted(glErrorName(error));
    elements.push_back(element + "}");
  };
  for (std::size_t index = 0; index < format.granted.size(); ++index) {
    request(index + 1, format.granted[index], format.grantError[index]);
  }
  if (!format.granted.empty()) {
    request(format.granted.size() + 1, format.aboveMaximumGranted, format.aboveMaximumError);
  }
  return lines(elements, 6);
}

std::string framebuffers(const FormatProbe& format) {
  std::vector<std::string> elements;
  for (const ColourVerdict& verdict : format.verdicts) {
    elements.push_back("{\"GL_RENDERBUFFER_SAMPLES\": " + std::to_string(verdict.samples) +
                       ", \"status\": " + quoted(framebufferStatusName(verdict.status)) +
                       ", \"resolve\": " + quoted(glErrorName(verdict.resolveError)) + "}");
  }
  return lines(elements, 6);
}

std::string positions(const std::vector<SamplePositions>& all) {
  std::vector<std::string> elements;
  for (const SamplePositions& entry : all) {
    Members members(4);
    members.add("samples", std::to_string(entry.samples));
    members.add("GL_SAMPLE_POSITION", positionArray(entry.positions));
    members.add("measured", positionArray(entry.measured));
    const bool compared = !entry.positions.empty() && !entry.measured.empty();
    const std::vector<int> differing = differingSamples(entry);
    members.add("agree", !compared ? "null" : differing.empty() ? "true" : "false");
    members.add("differing",
                intArray(compared ? std::vector<GLint>(differing.begin(), differing.end())
                                  : std::vector<GLint>{}));
    elements.push_back(members.object());
  }
  return lines(elements, 2);
}

}  // namespace

std::string probeJson(const MultisampleProbe& probe, const std::string& program) {
  Members document(0);
  document.add("report", quoted("msaa-cube multisample probe"));
  document.add("layout", std::to_string(layoutVersion));
  document.add("program", quoted(program));
  document.add("api", quoted("OpenGL"));
  document.add("GL_VENDOR", quoted(probe.vendor));
  document.add("GL_RENDERER", quoted(probe.renderer));
  document.add("GL_VERSION", quoted(probe.version));

  Members limits(2);
  for (const SampleLimit& limit : probe.limits) {
    limits.add(limit.name, limit.present ? std::to_string(limit.value) : "null");
  }
  document.add("limits", limits.object());

  std::vector<std::string> missing;
  for (const std::string& line : probe.missing) missing.push_back(quoted(line));
  document.add("missing", lines(missing, 2));
  document.add("depthAttachment", quoted(verdictDepthName));

  Members formats(2);
  for (const FormatProbe& format : probe.formats) {
    Members entry(4);
    entry.add("kind", quoted(format.colour ? "colour" : "depth"));
    entry.add("GL_SAMPLES", format.listedKnown ? intArray(format.listed) : "null");
    entry.add("requests", requests(format));
    if (format.colour) entry.add("framebuffers", framebuffers(format));
    formats.add(format.name, entry.object());
  }
  document.add("formats", formats.object());
  document.add("positions", positions(probe.positions));
  return document.object() + "\n";
}

std::string writeProbeJson(const MultisampleProbe& probe, const std::string& program,
                           const std::string& path) {
  return writeWholeFile(path, probeJson(probe, program));
}
