// The probe as JSON (output/json_file.h).
#include "probe/probe_json.h"

#include <cstddef>
#include <utility>

#include "inspect/framebuffer_status.h"
#include "output/json_file.h"
#include "probe/sample_position_measurement.h"

namespace {

using Json = nlohmann::ordered_json;

// Bumped when a key changes meaning or goes; new keys leave it as it is.
constexpr int layoutVersion = 1;

Json positionArray(const std::vector<SamplePosition>& positions) {
  Json out = Json::array();
  for (const SamplePosition& position : positions) {
    out.push_back(Json::array({jsonFloat(position[0]), jsonFloat(position[1])}));
  }
  return out;
}

Json requests(const FormatProbe& format) {
  Json out = Json::array();
  const auto request = [&](std::size_t samples, GLint granted, GLenum error) {
    Json element;
    element["samples"] = samples;
    if (error == GL_NO_ERROR) {
      element["GL_RENDERBUFFER_SAMPLES"] = granted;
    } else {
      element["error"] = glErrorName(error);
    }
    out.push_back(std::move(element));
  };
  for (std::size_t index = 0; index < format.granted.size(); ++index) {
    request(index + 1, format.granted[index], format.grantError[index]);
  }
  if (!format.granted.empty()) {
    request(format.granted.size() + 1, format.aboveMaximumGranted, format.aboveMaximumError);
  }
  return out;
}

Json framebuffers(const FormatProbe& format) {
  Json out = Json::array();
  for (const ColourVerdict& verdict : format.verdicts) {
    Json element;
    element["GL_RENDERBUFFER_SAMPLES"] = verdict.samples;
    element["status"] = framebufferStatusName(verdict.status);
    element["resolve"] = glErrorName(verdict.resolveError);
    out.push_back(std::move(element));
  }
  return out;
}

Json positions(const std::vector<SamplePositions>& all) {
  Json out = Json::array();
  for (const SamplePositions& entry : all) {
    Json element;
    element["samples"] = entry.samples;
    element["GL_SAMPLE_POSITION"] = positionArray(entry.positions);
    element["measured"] = positionArray(entry.measured);
    const bool compared = !entry.positions.empty() && !entry.measured.empty();
    const std::vector<int> differing = differingSamples(entry);
    element["agree"] = compared ? Json(differing.empty()) : Json();
    element["differing"] = compared ? Json(differing) : Json::array();
    out.push_back(std::move(element));
  }
  return out;
}

Json srgbResolve(const std::vector<SrgbResolveRow>& rows) {
  Json out = Json::array();
  for (const SrgbResolveRow& row : rows) {
    const bool measured = row.unavailable.empty();
    Json element;
    element["format"] = row.format;
    element["GL_RENDERBUFFER_SAMPLES"] = row.samples;
    element["destination"] = row.destination;
    element["GL_FRAMEBUFFER_SRGB"] = row.framebufferSrgb == SrgbResolveRow::Switch::absent
                                         ? Json()
                                         : Json(row.framebufferSrgb == SrgbResolveRow::Switch::on);
    element["value"] = measured ? Json(row.value) : Json();
    element["verdict"] = measured ? Json(srgbResolveVerdict(row.value)) : Json();
    element["unavailable"] = measured ? Json() : Json(row.unavailable);
    out.push_back(std::move(element));
  }
  return out;
}

Json alphaToCoverage(const std::vector<AlphaCoverageCurve>& curves) {
  Json out = Json::array();
  for (const AlphaCoverageCurve& curve : curves) {
    Json element;
    element["samples"] = curve.samples;
    element["steps"] = alphaSteps;
    element["block"] = alphaBlock;
    element["readBack"] = curve.perSample ? "per sample" : "resolved";
    element["lit"] = curve.lit;
    element["dithers"] = curve.dithers;
    element["unavailable"] = curve.unavailable.empty() ? Json() : Json(curve.unavailable);
    out.push_back(std::move(element));
  }
  return out;
}

}  // namespace

Json probeJson(const MultisampleProbe& probe, const std::string& program) {
  Json document;
  document["report"] = "msaa-cube multisample probe";
  document["layout"] = layoutVersion;
  document["program"] = program;
  document["api"] = "OpenGL";
  document["GL_VENDOR"] = probe.vendor;
  document["GL_RENDERER"] = probe.renderer;
  document["GL_VERSION"] = probe.version;

  Json limits = Json::object();
  for (const SampleLimit& limit : probe.limits) {
    limits[limit.name] = limit.present ? Json(limit.value) : Json();
  }
  document["limits"] = std::move(limits);
  document["missing"] = probe.missing;
  document["depthAttachment"] = verdictDepthName;

  Json formats = Json::object();
  for (const FormatProbe& format : probe.formats) {
    Json entry;
    entry["kind"] = format.colour ? "colour" : "depth";
    entry["GL_SAMPLES"] = format.listedKnown ? Json(format.listed) : Json();
    entry["requests"] = requests(format);
    if (format.colour) entry["framebuffers"] = framebuffers(format);
    formats[format.name] = std::move(entry);
  }
  document["formats"] = std::move(formats);
  document["positions"] = positions(probe.positions);
  document["srgbResolve"] = srgbResolve(probe.srgbResolve);
  document["alphaToCoverage"] = alphaToCoverage(probe.alphaToCoverage);
  return document;
}

std::string writeProbeJson(const MultisampleProbe& probe, const std::string& program,
                           const std::string& path) {
  return writeJsonFile(path, probeJson(probe, program));
}
