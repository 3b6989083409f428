// The lab's settings panel (Dear ImGui) beside the image of the core-profile program: the
// modes, views and colour space, the sample count, the turn, the loupe, a plot of each
// half's last frames, the driver, and the measurement of every mode. F1 shows and hides
// it. It keeps no settings file: nothing is written unless asked for.
#pragma once

#include "frame/frame.h"

// After startUpCore: the panel's context and its GL objects, and the toolkit's input
// callbacks routed through it (the lab's keys and the cube's drags get what the panel
// does not take). `shown`: whether it is shown at first. False, and the program as
// without the panel, where it cannot be made (a build without it included).
bool createPanel(bool shown);

// Where the panel was made: the lab's renderer with the panel drawn last and the
// measurement stepped at the start of each frame.
extern const FrameRenderer panelRenderer;

bool panelShown();
void togglePanel();

// Deletes the panel's GL objects and its context (at exit, the window's context current or
// already gone).
void releasePanel();

// The panel's share of a frame on its own (for the benchmark): its widgets built and drawn
// into the bound framebuffer, as drawn each frame while shown.
void drawPanel();
