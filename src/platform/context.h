// Whether a GL context is current: the release at exit must not call GL without one. And
// the making of a context that the driver may refuse.
#pragma once

namespace platform {

// True while some GL context is current on this thread.
bool hasCurrentContext();

// Around the making of a context of a version and profile that the driver may not offer.
// GLX refuses such a context with an X error (GLXBadFBConfig), which Xlib's default
// handler prints raw before it ends the process. From the first call to the second the
// errors of extensions' requests (GLX's, in a context's creation) are set aside instead,
// so that the toolkit sees the refusal as the failed creation it is, as it does on
// Windows, where WGL just returns no context and these do nothing. For the desktop
// window's start-up only: the page makes its WebGL context itself.
void setAsideContextRefusals();
void stopSettingAsideContextRefusals();

}  // namespace platform
