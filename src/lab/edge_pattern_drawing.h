// The edge pattern (lab/edge_pattern.h) drawn with shaders: cleared to white, its
// triangles black, at any size. A subject of the anti-aliasing modes (lab/aa_mode.h)
// and of the supersampled reference, so every mode draws it exactly as it draws the model.
#pragma once

#include <GL/gl.h>

#include "lab/aa_mode.h"
#include "shader/scene_shader.h"

// Its program and vertex array; false after an "[ERROR] " line when the program does not
// build. Needs shaderEntryPoints and the framebuffer entry points.
bool createEdgePattern(ShaderDialect dialect);

// The pattern as a subject: into the framebuffer it is given, which it binds, at the size
// it is given.
AaSubject edgePatternSubject();

// The pattern moved across the image, in clip units (2 / size a pixel): `shift`, which must
// outlive the subject, may change between draws. A mode's own jitter adds to it.
struct PatternShift {
  float x = 0.0f;
  float y = 0.0f;
};
AaSubject shiftedEdgePatternSubject(const PatternShift& shift);

// Deletes what createEdgePattern made. Needs the context current.
void releaseEdgePattern();
