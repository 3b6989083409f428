// Text over the scene for the shader renderer, which has no bitmap fonts: quads cut from
// a texture of the X11 8 x 13 fixed font, in window coordinates. The core-profile
// counterparts of drawInfoOverlay and drawFpsOverlay sit on top.
#pragma once

#include "frame/overlay_text.h"
#include "shader/scene_shader.h"

// The program, the glyph texture and a vertex buffer for one line of text. Needs
// shaderEntryPoints loaded; prints one "[ERROR] " line and returns false on a shader
// that does not build.
bool createTextOverlay(ShaderDialect dialect);

// One line at window position (x, y) of its baseline's left end, origin bottom left, in
// the RGBA colour; characters outside printable ASCII show as blanks, and a line longer
// than the buffer is cut. Draws over everything, without depth test.
void drawTextWithShaders(const char* text, int x, int y, const float* colour);

// Around several lines of a frame: what they all draw with is bound by the first line
// drawn and unbound at the end, not for each line. Clears may come between the lines.
void beginTextLines();
void endTextLines();

// The MSAA line, the pass time and the key hint at the left; the frame rate at the top
// right, counted here. The same texts in the same places as the fixed-function overlays.
void drawOverlaysWithShaders();
// The same with the first two lines given, as a renderer over this one words them.
void drawOverlayLinesWithShaders(const InfoOverlayText& text);

void releaseTextOverlay();
