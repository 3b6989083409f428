// Function lookup by name on X11: GLX's own glXGetProcAddressARB.
#include <GL/glx.h>

#include "platform/proc_address.h"

namespace platform {

ProcAddress lookUpProcAddress(const char* name) {
  return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

}  // namespace platform
