// Swap-interval control of the window system: whether it is offered, and a setter for the
// current drawable. The extension and its functions differ per window system; callers
// see only the name to print and the setter.
#pragma once

#include "platform/proc_address.h"

namespace platform {

// The swap-control extension of this window system, as its extension list names it.
extern const char* const swapControlExtension;

// The extension list that announces swap control: the GL extension string on Windows;
// the window system's own list on X11, which the GL extension string does not carry.
// Empty when no context is current.
const char* swapControlExtensionList();

// Sets the swap interval of the current drawable; 0 stops buffer swaps waiting for the
// vertical retrace.
using SwapIntervalSetter = void (*)(int interval);

// Looks up the extension's setter and its partner function, both or nothing, and returns
// a setter for the current drawable, or null when either is missing.
SwapIntervalSetter lookUpSwapControl(ProcAddressLookup lookup = lookUpProcAddress);

// The swap interval of the current drawable, read back with the partner function that the
// last lookUpSwapControl found (wglGetSwapIntervalEXT, glXQueryDrawable); -1 when it found
// none. For tests: the program never reads the interval.
int currentSwapInterval();

}  // namespace platform
