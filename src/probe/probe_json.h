// The probe's findings as JSON, in the layout docs/probe.schema.json describes: keys are
// the GL enumerant names where GL has one (GL_MAX_SAMPLES, GL_RGB8, GL_SAMPLE_POSITION).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "probe/multisample_probe.h"

// The whole document. `program` names what made it ("msaa-cube 1.0.0").
nlohmann::ordered_json probeJson(const MultisampleProbe& probe, const std::string& program);

// Writes probeJson into `path`, whole or not at all: a fresh file in the same folder
// replaces `path` only once it is complete. Empty on success, else what went wrong.
std::string writeProbeJson(const MultisampleProbe& probe, const std::string& program,
                           const std::string& path);
