// The off-screen render targets: the multisample framebuffer (two renderbuffers) and the
// framebuffer of the render texture (with a depth renderbuffer), with their report and
// verdict, and their release at exit.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>

#include "frame/app_state.h"

// The renderbuffers' internal formats. ES takes sized depth formats only, and resolves a
// multisample image only into one of the same format: there the colour matches the
// render texture's GL_RGBA8.
struct RenderTargetFormats {
  GLenum colour;
  GLenum depth;
};
inline constexpr RenderTargetFormats desktopRenderTargetFormats = {GL_RGB8, GL_DEPTH_COMPONENT};
inline constexpr RenderTargetFormats es3RenderTargetFormats = {GL_RGBA8, GL_DEPTH_COMPONENT24};

// A --samples request above GL_MAX_SAMPLES can only fail: the problem, as one line without
// the program's name ("--samples 9: the driver grants at most 8 samples"), or empty when
// the driver can grant the count. The front end refuses it before anything is made.
std::string samplesAboveMaximumProblem();

// The multisample framebuffer and the texture framebuffer around targets.renderTexture,
// then the report and the verdict of the multisample one, which decides
// appState.msaaAvailable (and msaaEnabled with it), and the count granted, with a line
// when it differs from the one asked. Only called when fboSupported.
void createRenderTargets(RenderTargets& targets,
                         const RenderTargetFormats& formats = desktopRenderTargetFormats);

// The 256 x 256 render texture, targets.renderTexture. Its mipmaps are rebuilt after
// every off-screen pass; a fixed-function GL may also have them rebuilt on upload
// (GL_GENERATE_MIPMAP), which core profiles and ES lack.
void makeRenderTexture(RenderTargets& targets, bool generateMipmapsOnUpload);

// A `size` x `size` GL_RGBA8 texture to draw into, clamped at its edges: magnified with
// `filter`, minified with it too or, when `mipmapped`, between its mipmaps. The render
// texture is one, and so are the lab's targets. Leaves texture 0 bound.
GLuint makeTargetTexture(GLsizei size, GLenum filter, bool mipmapped,
                         bool generateMipmapsOnUpload = false);

// The resolve: `multisampleFramebuffer`'s colour blitted into `framebuffer`'s.
void resolveMultisampleImage(GLuint multisampleFramebuffer, GLuint framebuffer);

// Ends a pass drawn into one of `targets`: resolves the multisample image into the render
// texture when MSAA is on, rebuilds the texture's mipmaps and binds the window's
// framebuffer again.
void finishRenderToTexture(const RenderTargets& targets);

// The end of any pass into a texture: rebuilds `texture`'s mipmaps and binds the window's
// framebuffer again.
void finishTexturePass(GLuint texture);

// The render texture's image through its framebuffer into `pixels`: RGBA, rows bottom
// first, renderTargetSize square. Binds the window's framebuffer again.
void readRenderTexture(const RenderTargets& targets, std::uint8_t* pixels);

// Deletes the GL objects and zeroes their ids. Without a current context (the toolkit
// has already destroyed it when the window was closed) only the ids are zeroed.
void releaseRenderTargets(RenderTargets& targets);
