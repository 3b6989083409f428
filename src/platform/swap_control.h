// Swap-interval control of the window system: whether it is offered, the names of its two
// functions, and calls through them for the current drawable. The extension and its
// functions differ per window system; callers see only the names, the name to print, and
// calls that take the functions as looked up (src/gl does the looking up).
#pragma once

#include "platform/proc_address.h"

namespace platform {

// The swap-control extension of this window system, as its extension list names it.
extern const char* const swapControlExtension;

// The extension list that announces swap control: the GL extension string on Windows;
// the window system's own list on X11, which the GL extension string does not carry.
// Empty when no context is current.
const char* swapControlExtensionList();

// The extension's setter and its partner, in lookup order: wglSwapIntervalEXT and
// wglGetSwapIntervalEXT on Windows; glXSwapIntervalEXT and the drawable query that reads
// the interval back, glXQueryDrawable, on X11. Both or neither are used.
extern const char* const swapControlFunctionNames[2];

// Sets the swap interval of the current drawable through the setter found under the first
// name; 0 stops buffer swaps waiting for the vertical retrace. Its result is of no use:
// the interval stays what it was when it fails.
void setSwapInterval(ProcAddress setter, int interval);

// The swap interval of the current drawable, read back through the partner found under
// the second name; -1 when it is null. For tests: the program never reads the interval.
int swapInterval(ProcAddress partner);

}  // namespace platform
