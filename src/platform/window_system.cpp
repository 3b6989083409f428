// GLX: the usable window-system extensions, the swap interval and the current context.
#include "platform/window_system.h"

#include <GL/glx.h>

namespace platform {

const char* windowSystemExtensions() {
  Display* display = glXGetCurrentDisplay();
  if (display == nullptr) return "";
  const char* names = glXQueryExtensionsString(display, DefaultScreen(display));
  return names != nullptr ? names : "";
}

void setSwapInterval(SwapIntervalSetter setter, int interval) {
  setter(glXGetCurrentDisplay(), glXGetCurrentDrawable(), interval);
}

bool hasCurrentContext() { return glXGetCurrentContext() != nullptr; }

}  // namespace platform
