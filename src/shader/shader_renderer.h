// The shader renderer: what the fixed-function path draws of the frame - the turning
// model into the off-screen target, then the textured cube under the user's camera -
// drawn by one GLSL program from vertex buffers and vertex arrays filled from the scene's
// own tables. Serves GL 3.3 core and OpenGL ES 3.0 / WebGL2 alike.
#pragma once

#include <GL/gl.h>

#include "frame/model_turn.h"
#include "frame/render_targets.h"
#include "shader/scene_shader.h"

// The formats of the render targets, and of every target made like them, on the
// dialect's kind of GL.
RenderTargetFormats renderTargetFormats(ShaderDialect dialect);

// Needs a current context of the dialect's kind with shaderEntryPoints and the
// framebuffer slots of extensionEntryPoints loaded. Builds the program, the buffers and
// vertex arrays, and the render texture and both render targets into `targets`
// (createRenderTargets: their report, verdict and granted count are printed, as with the
// fixed-function path), which it draws with from then on: the program hands it appState's,
// a second window its own. On a shader that does not build it prints one "[ERROR] " line
// with the driver's log and returns false.
bool createShaderRenderer(ShaderDialect dialect, RenderTargets& targets);

// The render targets createShaderRenderer was handed.
const RenderTargets& shaderRendererTargets();

// The model turned by `turn` into the off-screen target `framebuffer`, which it binds,
// cleared to white first (FrameRenderer::drawModel).
void drawModelWithShaders(GLuint framebuffer, const ModelTurn& turn);

// How the model is shaded: as the plain program does (per vertex), or for the lab's
// subjects glossy (per pixel, a sharp highlight on a finely rippled normal) or textured
// (a fine black and white checker read without mipmaps).
enum class ModelLook : int { plain, glossy, textured };

// The same at `size` x `size` pixels: the supersampling modes draw larger. Wireframe lines
// and points grow with the size (K pixels at K times renderTargetSize), so that once each
// K x K block is averaged they weigh what they weigh at one pixel; up to the driver's limits.
void drawModelWithShadersAtSize(GLuint framebuffer, const ModelTurn& turn, GLsizei size,
                                ModelLook look = ModelLook::plain);

// What the looks other than plain need (the textured look's checker), once; false where
// the driver refused it. Leaves texture unit 0 active.
bool prepareModelLooks();

// A shift of every off-screen pass's image by a fraction of a pixel, in clip units (2 / size
// is a pixel), for the lab's temporal mode, which moves its samples each frame; (0, 0) until
// set. Subjects that draw without the renderer's projection read it and apply it themselves.
void setOffscreenJitter(float x, float y);
void offscreenJitter(float& x, float& y);
// The shift into the vec2 uniform at `location` of the program in use.
void useOffscreenJitter(GLint location);

// The off-screen projection times the model's placement at `turn`, unshifted, column by
// column: where the model's points land in clip space.
void offscreenClipFromModel(const ModelTurn& turn, float matrix[16]);

// The widest line and the largest point the context draws, read once by
// createShaderRenderer: GL_ALIASED_LINE_WIDTH_RANGE (1 in a forward-compatible core
// context, which refuses wide lines; WebGL's is often 1 too) and the point size range.
struct PrimitiveSizeLimits {
  GLfloat widestLine = 1.0f;
  GLfloat largestPoint = 1.0f;
};
const PrimitiveSizeLimits& primitiveSizeLimits();

// The window pass up to the texts: viewport, clear, the cube under the user's camera.
void drawCubeWithShaders();

// The window's viewport, cleared.
void clearWindowWithShaders();

// A part of the window, in pixels from its bottom left.
struct Viewport {
  GLint x, y;
  GLsizei width, height;
};

// The cube under the user's camera with `texture` on its faces, drawn in `viewport` with
// the projection's aspect taken from it; nothing cleared.
void drawCubeInViewport(const Viewport& viewport, GLuint texture);

// The lab's linear light on or off for the passes and cubes that follow (off at the
// start): the model decoded before an sRGB target encodes it, the cube's sRGB texture
// encoded for the window. Leaves no program in use.
void useLinearLight(bool on);

// OpenGL ES 3.0 and WebGL 2 with GL_OES_sample_variables, which have no
// glMinSampleShading: the scene's program again, its fragment shader reading gl_SampleID,
// which makes it run once a sample. Built once; false where it does not build (after an
// "[ERROR] " line) or on desktop GL. The extension must be enabled.
bool preparePerSampleShading();
// Draws the model with that program (on) or the usual one (off) from now on; nothing
// where it was not built.
void usePerSampleShading(bool on);

// Deletes the program, buffers and vertex arrays (the render targets go with
// releaseRenderTargets). Needs the context current.
void releaseShaderRenderer();
