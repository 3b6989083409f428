// Swap control on Windows: WGL_EXT_swap_control, announced in the GL extension string.
// Its setter acts on the current context's drawable; the getter looked up with it reads
// the interval back.
#include <GL/gl.h>
#include <windows.h>

#include "platform/swap_control.h"

namespace platform {

namespace {

using WglSwapInterval = BOOL(WINAPI*)(int interval);
using WglGetSwapInterval = int(WINAPI*)();

WglSwapInterval wglSwapIntervalEXT = nullptr;
WglGetSwapInterval wglGetSwapIntervalEXT = nullptr;

// The setter's result is of no use: the interval stays what it was when it fails.
void setIntervalOfCurrentDrawable(int interval) { wglSwapIntervalEXT(interval); }

}  // namespace

const char* const swapControlExtension = "WGL_EXT_swap_control";

const char* swapControlExtensionList() {
  const GLubyte* names = glGetString(GL_EXTENSIONS);
  return names != nullptr ? reinterpret_cast<const char*>(names) : "";
}

SwapIntervalSetter lookUpSwapControl(ProcAddressLookup lookup) {
  const bool setterFound = lookUpInto(wglSwapIntervalEXT, "wglSwapIntervalEXT", lookup);
  const bool getterFound = lookUpInto(wglGetSwapIntervalEXT, "wglGetSwapIntervalEXT", lookup);
  return setterFound && getterFound ? setIntervalOfCurrentDrawable : nullptr;
}

int currentSwapInterval() {
  return wglGetSwapIntervalEXT != nullptr ? wglGetSwapIntervalEXT() : -1;
}

}  // namespace platform
