// Where the samples of a multisample framebuffer really are, found by drawing rather than
// by asking: one sample at a time is let through the sample mask while an edge crosses a
// row of pixels a little higher in each, and the resolved row tells where the edge passed
// the sample (a column does the same for x). Set against GL_SAMPLE_POSITION, which a
// driver may get wrong.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <ostream>
#include <vector>

#include "probe/multisample_probe.h"

// The edge moves across the pixel in steps of 1 / positionSweepSteps: the measurement's
// resolution.
inline constexpr int positionSweepSteps = 128;

// A measured position agrees with the reported one within this much, in x and in y.
inline constexpr float positionTolerance = 1.0f / 16;

// Measures each sample of a colour renderbuffer of `format` asked for `samples` samples
// (as granted: the caller passes the framebuffer's GL_SAMPLES). Needs framebuffer objects
// and glSampleMaski; empty when the framebuffer is not complete. Leaves framebuffer and
// renderbuffer 0 bound and the GL state as it found it.
std::vector<SamplePosition> measureSamplePositions(PFNGLSAMPLEMASKIPROC sampleMask, GLenum format,
                                                   GLint samples);

// The indices of the samples whose measured position differs from the reported one by
// more than positionTolerance, and, when the two lists differ in length, the indices
// that only the longer one has.
std::vector<int> differingSamples(const SamplePositions& positions);

// "agree within 1/16 pixel", "sample 1 differs", "samples 0, 2 differ", or why nothing
// was measured.
std::string positionAgreement(const SamplePositions& positions);

// The measured positions per count, as a table after the reported ones.
void printMeasuredPositions(const std::vector<SamplePositions>& positions, std::ostream& out);
