// Swap control on X11: GLX_EXT_swap_control, announced in the GLX extension list of the
// current display and screen. Its setter takes the display and drawable; the partner
// looked up with it is the drawable query that reads the interval back.
#include <GL/glx.h>

#include "platform/swap_control.h"

namespace platform {

namespace {

using GlxSwapInterval = void (*)(Display*, GLXDrawable, int);
using GlxQueryDrawable = void (*)(Display*, GLXDrawable, int, unsigned int*);

GlxSwapInterval glXSwapIntervalEXT = nullptr;
// Looked up with the setter: the extension comes with it, and a driver without it is not
// trusted with the setter either. The program itself never calls it.
GlxQueryDrawable glXQueryDrawable = nullptr;

void setIntervalOfCurrentDrawable(int interval) {
  glXSwapIntervalEXT(glXGetCurrentDisplay(), glXGetCurrentDrawable(), interval);
}

}  // namespace

const char* const swapControlExtension = "GLX_EXT_swap_control";

const char* swapControlExtensionList() {
  Display* display = glXGetCurrentDisplay();
  if (display == nullptr) return "";
  const char* names = glXQueryExtensionsString(display, DefaultScreen(display));
  return names != nullptr ? names : "";
}

SwapIntervalSetter lookUpSwapControl(ProcAddressLookup lookup) {
  const bool setterFound = lookUpInto(glXSwapIntervalEXT, "glXSwapIntervalEXT", lookup);
  const bool partnerFound = lookUpInto(glXQueryDrawable, "glXQueryDrawable", lookup);
  return setterFound && partnerFound ? setIntervalOfCurrentDrawable : nullptr;
}

int currentSwapInterval() {
  if (glXQueryDrawable == nullptr) return -1;
  unsigned int interval = 0;
  glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_SWAP_INTERVAL_EXT,
                   &interval);
  return static_cast<int>(interval);
}

}  // namespace platform
