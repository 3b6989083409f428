// Renderbuffers, and framebuffers of them, as every part of the program makes them: the
// render targets, the probe, the sample-position picture and the benchmark's reference.
#pragma once

#include <GL/gl.h>

// A renderbuffer of `format`, `width` x `height`, with storage for `samples` samples per
// pixel (a request: the driver may grant more, or refuse it with a GL error), or one sample
// at 0. Needs the framebuffer entry points. Leaves renderbuffer 0 bound.
GLuint makeRenderbuffer(GLenum format, GLsizei samples, GLsizei width, GLsizei height);

// A new framebuffer, left bound: start-up makes the multisample one first and its
// renderbuffers after, in the order the program shows.
GLuint makeBoundFramebuffer();

// Attaches `colour` and, unless it is 0, `depth` to the bound framebuffer.
void attachRenderbuffers(GLuint colour, GLuint depth = 0);

// A framebuffer with `colour` as its colour attachment and, unless it is 0, `depth` as
// its depth attachment. Needs the framebuffer entry points. Leaves the framebuffer bound:
// its verdict is asked next.
GLuint makeRenderbufferFramebuffer(GLuint colour, GLuint depth = 0);

// The samples per pixel the driver granted the renderbuffer. Leaves renderbuffer 0 bound.
GLint renderbufferSamples(GLuint renderbuffer);

// GL_MAX_SAMPLES: the most samples a multisample renderbuffer may be asked for.
GLint maxSamples();
