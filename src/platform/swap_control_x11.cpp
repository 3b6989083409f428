// Swap control on X11: GLX_EXT_swap_control, announced in the GLX extension list of the
// current display and screen. Its setter takes the display and drawable; the partner
// looked up with it is the drawable query that reads the interval back.
#include <GL/glx.h>

#include "platform/swap_control.h"

namespace platform {

namespace {

using GlxSwapInterval = void (*)(Display*, GLXDrawable, int);
using GlxQueryDrawable = void (*)(Display*, GLXDrawable, int, unsigned int*);

}  // namespace

const char* const swapControlExtension = "GLX_EXT_swap_control";

// The partner comes with the extension, and a driver without it is not trusted with the
// setter either. The program itself never calls it.
const char* const swapControlFunctionNames[2] = {"glXSwapIntervalEXT", "glXQueryDrawable"};

const char* swapControlExtensionList() {
  Display* display = glXGetCurrentDisplay();
  if (display == nullptr) return "";
  const char* names = glXQueryExtensionsString(display, DefaultScreen(display));
  return names != nullptr ? names : "";
}

void setSwapInterval(ProcAddress setter, int interval) {
  reinterpret_cast<GlxSwapInterval>(setter)(glXGetCurrentDisplay(), glXGetCurrentDrawable(),
                                            interval);
}

int swapInterval(ProcAddress partner) {
  if (partner == nullptr) return -1;
  unsigned int interval = 0;
  reinterpret_cast<GlxQueryDrawable>(partner)(glXGetCurrentDisplay(), glXGetCurrentDrawable(),
                                              GLX_SWAP_INTERVAL_EXT, &interval);
  return static_cast<int>(interval);
}

}  // namespace platform
