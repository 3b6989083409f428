// How alpha becomes coverage (GL_SAMPLE_ALPHA_TO_COVERAGE): a row of blocks of
// alphaBlock x alphaBlock pixels, block k drawn white with alpha k / alphaSteps, read
// back sample by sample (only one let through the sample mask at a time) or, without a
// sample mask, from the resolved value. The samples lit in each pixel give the curve;
// pixels of one block lit differently show that the driver dithers.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <ostream>
#include <string>
#include <vector>

#include "probe/multisample_probe.h"

// The curve for an RGBA8 renderbuffer asked for `samples` samples (as granted). sampleMask
// may be null. Needs framebuffer objects. Leaves framebuffer and renderbuffer 0 bound and
// the GL state as it found it.
AlphaCoverageCurve measureAlphaCoverage(PFNGLSAMPLEMASKIPROC sampleMask, GLint samples);

// "0 from 0, 1 from 8/64, ..., 4 from 56/64": each count lit and the alpha it starts at.
std::string alphaCoverageSteps(const AlphaCoverageCurve& curve);

// "no", or "at 12 of 65 steps".
std::string alphaCoverageDithering(const AlphaCoverageCurve& curve);

// The curves as a table, one row per count.
void printAlphaCoverage(const std::vector<AlphaCoverageCurve>& curves, std::ostream& out);
