// The few window-system services the program needs beyond the toolkit: the list of
// usable window-system extensions, swap-interval control and the current context.
// This is the only place that talks to GLX; the types below carry no X headers.
#pragma once

struct _XDisplay;  // Xlib's Display

namespace platform {

using WindowSystemDisplay = _XDisplay;
using WindowSystemDrawable = unsigned long;  // GLXDrawable, an XID

// glXSwapIntervalEXT(display, drawable, interval)
using SwapIntervalSetter = void (*)(WindowSystemDisplay*, WindowSystemDrawable, int);
// glXQueryDrawable(display, drawable, attribute, value)
using DrawableQuery = void (*)(WindowSystemDisplay*, WindowSystemDrawable, int, unsigned int*);

// The name of the swap-control extension that stands in for WGL_EXT_swap_control.
inline constexpr const char* swapControlExtension = "GLX_EXT_swap_control";

// Extensions usable on the current display and screen (client and server agree on
// them); empty when no context is current.
const char* windowSystemExtensions();

// Calls the setter on the current display and drawable.
void setSwapInterval(SwapIntervalSetter setter, int interval);

// True while some GL context is current on this thread.
bool hasCurrentContext();

}  // namespace platform
