// The cube that carries the render texture on each of its six faces.
#pragma once

// Draws the cube (edge 2, centred on the origin) in immediate mode with the render
// texture bound, each face showing the whole texture once, unmirrored from outside.
// Leaves texture 0 bound and the current colour white.
void drawTexturedCube();
