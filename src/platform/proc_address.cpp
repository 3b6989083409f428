// Function lookup by name, through the toolkit (GLX on X11, WGL on Windows).
#include "platform/proc_address.h"

#include <GL/freeglut.h>

namespace platform {

ProcAddress lookUpProcAddress(const char* name) {
  return reinterpret_cast<ProcAddress>(glutGetProcAddress(name));
}

}  // namespace platform
