// The current context on Windows, through WGL.
#include <windows.h>

#include "platform/context.h"

namespace platform {

bool hasCurrentContext() { return wglGetCurrentContext() != nullptr; }

}  // namespace platform
