// The anti-aliasing lab of the shader renderer: the off-screen pass of each half in its
// mode (lab/aa_modes.h), the compare view's two halves with a divider, the loupe, and
// the lines that say what each half costs.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <ostream>

#include "frame/app_state.h"
#include "frame/frame.h"
#include "frame/model_turn.h"
#include "gl/driver_caps.h"
#include "lab/aa_mode.h"

// What a desktop GL context offers the lab; needs it current.
AaDriver desktopAaDriver(const DriverCaps& caps);
// What a WebGL 2 context offers: ES 3.0, per-sample shading where OES_sample_variables
// is enabled, timer queries where EXT_disjoint_timer_query_webgl2 is. Needs it current.
AaDriver webGl2AaDriver(bool timerQueryExtension, bool sampleVariablesExtension);

// After createShaderRenderer: which modes the driver can draw, and why not, into
// labState; half A's mode from the MSAA switch; the lab's entry points. Makes no GL
// object: the modes' targets are made the first time the lab is shown, all at once, so
// that switching modes later never waits for one.
void createLab(const AaDriver& driver);

// The modes with available or unavailable and why, one line each, for --aa list.
void printAaModes(std::ostream& out);

// The lab's parts of the frame (FrameRenderer): both halves' off-screen passes, the cube
// once or in two halves, and the divider, the loupe and the texts.
void renderLabOffscreen(const ModelTurn& turn);
void drawLabCube();
void drawLabOverlays();
// The overlays' GL parts alone, the divider and the loupe, for a front end that writes the
// texts itself (the page).
void drawLabInsets();

// One pass of `mode` drawing `subject` into the render texture of `targets` (the msaa
// modes through their multisample framebuffer), its mipmaps rebuilt, as a frame's pass is
// drawn but not timed by the lab (GL_TIME_ELAPSED spans do not nest: the caller may time
// it). Makes the modes' targets first where the lab has not yet.
void renderModePass(int mode, const AaSubject& subject, const RenderTargets& targets);

// The same into `destination`, in linear light where it says so (its targets sRGB ones,
// and the lab's linear light available): the measurement's own targets.
void renderModePassInto(int mode, const AaSubject& subject, const AaDestination& destination);
// Makes the modes' targets now where the lab has not yet: then labState says which modes
// and whether linear light the driver took.
void prepareLabTargets();

// One pass of `mode` drawing `subject` into half A's render texture of the lab's colour
// space now (labLinearLightOn: the lab's sRGB one, else the shader renderer's), and that
// texture. Makes the modes' targets first where the lab has not yet.
GLuint renderLabImage(int mode, const AaSubject& subject);
// The texture a half's image is in, in the lab's colour space now.
GLuint labImageTexture(int half);
// Half A's image as stored (encoded in either space) into `pixels`: RGBA, rows bottom
// first, renderTargetSize square. Binds the window's framebuffer again.
void readLabImage(std::uint8_t* pixels);

// The driver createLab was given, its timerQueries off where the query functions did not
// load.
const AaDriver& labDriver();

// The multisample framebuffer of linear light and its renderbuffers; zeros until the lab
// has made them (lab_samples.h gives them new storage).
struct LabMultisampleTargets {
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
};
LabMultisampleTargets labLinearMultisampleTargets();

// Deletes what the lab made. Needs the context current.
void releaseLab();

// The core-profile program's frame: the model from the shader renderer; the off-screen
// pass, the cube and the texts from the lab, which draws the plain program's frame until
// one of its options or keys shows it.
extern const FrameRenderer labRenderer;
