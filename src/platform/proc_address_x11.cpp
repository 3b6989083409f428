// Function lookup by name on X11, through the toolkit (glXGetProcAddressARB).
#include <GL/freeglut.h>

#include "platform/proc_address.h"

namespace platform {

ProcAddress lookUpProcAddress(const char* name) {
  return reinterpret_cast<ProcAddress>(glutGetProcAddress(name));
}

}  // namespace platform
