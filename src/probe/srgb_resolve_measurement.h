// How the driver resolves an sRGB multisample renderbuffer: a pixel with exactly half its
// samples white (let through the sample mask) is blitted into a single-sample sRGB texture
// with GL_FRAMEBUFFER_SRGB off and on, and into an RGBA8 texture, and read back as stored.
// Black and white are the same encoded and decoded, so the value read says which average
// the blit took: linear light gives 188, the stored values 128.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <ostream>
#include <vector>

#include "probe/multisample_probe.h"

// The three rows of one format at one count (as granted). sampleMask may be null (no
// sample mask: rows say so); framebufferSrgb: the GL has the GL_FRAMEBUFFER_SRGB switch.
// Needs framebuffer objects. Leaves framebuffer, renderbuffer and texture bindings, the
// switch and the sample mask as it found them.
std::vector<SrgbResolveRow> measureSrgbResolve(PFNGLSAMPLEMASKIPROC sampleMask,
                                               bool framebufferSrgb, GLenum format,
                                               const char* formatName, GLint samples);

// The rows as a table.
void printSrgbResolve(const std::vector<SrgbResolveRow>& rows, std::ostream& out);
