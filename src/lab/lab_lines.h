// The first two lines of the overlay in the lab's window, from the lab's state and the
// program's pass time. Apart from the mode table (aa_modes), which the command line reads
// on its own.
#pragma once

#include "frame/overlay_text.h"

// Whether half A draws through the multisample framebuffer: what the MSAA line says of
// the lab's window before the lab is shown.
bool labMsaaOn();
// The overlay's first two lines in the lab's window: the plain program's words for half
// A until the lab is shown; then what it draws (formatLabSummaryLine) and, in the compare
// view, the pass time labelled as both halves'.
void formatLabInfoLines(InfoOverlayText& text);
