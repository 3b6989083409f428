// The fence subject's chain link: a quad of black wire in a diamond mesh, in front of the
// teapot, its alpha read from a texture of one mesh cell whose wires have a soft edge.
// Alpha-tested (a fragment is kept at alpha 0.5 or more), so that without alpha to
// coverage its wires' edges are as hard as one sample a pixel makes them, whatever the
// samples of the target.
#pragma once

#include <GL/gl.h>

#include "shader/scene_shader.h"

// Its program, texture and vertex array; false after an "[ERROR] " line when the program
// does not build. Needs shaderEntryPoints and the framebuffer entry points.
bool createFence(ShaderDialect dialect);

// The quad into the bound framebuffer over its whole viewport, depth test off.
void drawFence();

// With alpha to coverage on, the wires are not alpha-tested but hand their edge's alpha,
// sharpened to the share of the pixel they cover, to the driver as coverage.
void useFenceAlphaToCoverage(bool on);

// Deletes what createFence made. Needs the context current.
void releaseFence();
