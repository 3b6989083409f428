// Looking up GL and window-system functions by name in the current context.
#pragma once

namespace platform {

using ProcAddress = void (*)();
using ProcAddressLookup = ProcAddress (*)(const char* name);

// The window system's own lookup: wglGetProcAddress on Windows, null for a missing name;
// glXGetProcAddressARB on X11, where Mesa answers with a callable stub even for names it
// has never heard of, so a non-null result proves nothing there.
// Callers that must see a missing function take the lookup as a parameter, and tests on
// X11 hand them one that withholds names.
ProcAddress lookUpProcAddress(const char* name);

}  // namespace platform
