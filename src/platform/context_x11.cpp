// The current context on X11, through GLX.
#include <GL/glx.h>

#include "platform/context.h"

namespace platform {

bool hasCurrentContext() { return glXGetCurrentContext() != nullptr; }

}  // namespace platform
