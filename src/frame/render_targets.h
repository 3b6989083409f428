// The off-screen render targets: the multisample framebuffer (two renderbuffers) and the
// framebuffer of the render texture (with a depth renderbuffer), with their report and
// verdict, and their release at exit.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>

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

// The multisample framebuffer and the texture framebuffer around appState.renderTexture,
// then the report and the verdict of the multisample one, which decides msaaAvailable
// (and msaaEnabled with it), and the count granted, with a line when it differs from the
// one asked. Only called when fboSupported.
void createRenderTargets(const RenderTargetFormats& formats = desktopRenderTargetFormats);

// The 256 x 256 render texture, appState.renderTexture. Its mipmaps are rebuilt after
// every off-screen pass; a fixed-function GL may also have them rebuilt on upload
// (GL_GENERATE_MIPMAP), which core profiles and ES lack.
void makeRenderTexture(bool generateMipmapsOnUpload);

// A `size` x `size` GL_RGBA8 texture to draw into, clamped at its edges: magnified with
// `filter`, minified with it too or, when `mipmapped`, between its mipmaps. The render
// texture is one, and so are the lab's targets. Leaves texture 0 bound.
GLuint makeTargetTexture(GLsizei size, GLenum filter, bool mipmapped,
                         bool generateMipmapsOnUpload = false);

// The resolve: the multisample framebuffer's colour blitted into `framebuffer`'s.
void resolveMultisampleImage(GLuint framebuffer);

// Ends a pass drawn into the bound render target: resolves the multisample image into the
// render texture when MSAA is on, rebuilds the texture's mipmaps and binds the window's
// framebuffer again.
void finishRenderToTexture();

// The end of any pass into a texture: rebuilds `texture`'s mipmaps and binds the window's
// framebuffer again.
void finishTexturePass(GLuint texture);

// The render texture's image through its framebuffer into `pixels`: RGBA, rows bottom
// first, renderTargetSize square. Binds the window's framebuffer again.
void readRenderTexture(std::uint8_t* pixels);

// The render targets' names in the program's state. It holds one set at a time; a second
// context (a core-profile window beside the program's) keeps its own set and puts it in
// place while it is current.
struct RenderTargetIds {
  GLuint renderTexture, msaaFramebuffer, msaaColorRenderbuffer, msaaDepthRenderbuffer,
      textureFramebuffer, textureDepthRenderbuffer;
};
RenderTargetIds currentRenderTargetIds();
void useRenderTargetIds(const RenderTargetIds& ids);

// Deletes the GL objects and zeroes their ids. Without a current context (the toolkit
// has already destroyed it when the window was closed) only the ids are zeroed.
void releaseRenderTargets();
