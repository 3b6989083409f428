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

}  // namespace

const char* const swapControlExtension = "WGL_EXT_swap_control";

const char* const swapControlFunctionNames[2] = {"wglSwapIntervalEXT", "wglGetSwapIntervalEXT"};

const char* swapControlExtensionList() {
  const GLubyte* names = glGetString(GL_EXTENSIONS);
  return names != nullptr ? reinterpret_cast<const char*>(names) : "";
}

void setSwapInterval(ProcAddress setter, int interval) {
  reinterpret_cast<WglSwapInterval>(setter)(interval);
}

int swapInterval(ProcAddress partner) {
  return partner != nullptr ? reinterpret_cast<WglGetSwapInterval>(partner)() : -1;
}

}  // namespace platform
