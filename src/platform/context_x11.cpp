// The current context on X11, through GLX, and an X error handler for the context's making.
#include <GL/glx.h>

#include "platform/context.h"

namespace platform {

namespace {

// The major opcodes of the core protocol's requests are below 128; extensions have the rest.
constexpr int firstExtensionOpcode = 128;

XErrorHandler previousHandler = nullptr;
bool settingAside = false;

// Any other error goes on to the handler there was before, which for Xlib's own default
// reports it and ends the process as ever.
int setAsideExtensionError(Display* display, XErrorEvent* error) {
  if (error->request_code >= firstExtensionOpcode) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

bool hasCurrentContext() { return glXGetCurrentContext() != nullptr; }

void setAsideContextRefusals() {
  if (settingAside) return;
  previousHandler = XSetErrorHandler(setAsideExtensionError);
  settingAside = true;
}

void stopSettingAsideContextRefusals() {
  if (!settingAside) return;
  XSetErrorHandler(previousHandler);
  settingAside = false;
}

}  // namespace platform
